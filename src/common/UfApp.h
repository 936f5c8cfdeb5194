#pragma once

#include "common/Base.h"

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QWidget;
class CMSHFlexGrid;
class CSubSpin;

// The one helper object through which the program calls the common services.
class CUfApp : public CBase {
public:
    // Widget helpers. They are declared here so that every caller writes theUf.Helper(...), and are defined
    // in the controls library (common/controls/UfAppUi.cpp and GridHelpers.cpp): this library neither
    // includes nor links Qt Widgets, and code that calls them links vorl_controls.

    // Combo and list boxes (item data is the integer of Qt::UserRole).
    static void SetComboByItemData(QComboBox* combo, int value);
    static int GetComboItemData(QComboBox* combo);
    static void DeleteComboItemByData(QComboBox* combo, int value);
    static void DeleteListItemByData(QListWidget* list, int value);
    static void FillComboNumbers(QComboBox* combo, int leadText, bool withLead, int count, int base);
    static void FillComboNumberedNames(QComboBox* combo, int leadText, bool withLead, int prefixText,
                                       int count, int base);
    static void FillComboFromLangText(QComboBox* combo, int text);

    // The user-interface font.
    static double GetUiFontSize(int unused = 0);
    static QString GetUiFontName();
    static void ApplyUiFont(QWidget* window);

    // Help, messages, texts.
    static void ShowHelpTopic(const QString& topic);
    static QString HelpFilePath();
    static void ShowMessage(const QString& text);
    static QString GetBoolText(int value);

    // Edit validation against a spin control.
    static void ValidateEditBySpin(QLineEdit* edit, CSubSpin* spin, int snapMode);
    static void ClampEditInt(QLineEdit* edit, int minimum, int maximum, int step);
    static void ClampEditDecimal(QLineEdit* edit, double minimum, double maximum, double step);

    // Grid rows and cells.
    static int TabToNextGridCell(QKeyEvent* event, CMSHFlexGrid* grid);
    static int GetGridCellLeft(CMSHFlexGrid* grid, int unused, int level);
    static int GetGridCellTop(CMSHFlexGrid* grid, int unused, int level);
    static bool AppendGridRow(CMSHFlexGrid* grid, int maxRows);
    static bool InsertGridRowAtCurrent(CMSHFlexGrid* grid, int maxRows);
    static bool InsertGridRowAt(CMSHFlexGrid* grid, int maxRows, int row);
    static void RenumberGridRowsBelow(CMSHFlexGrid* grid);
    static int FindUnusedGridNumber(CMSHFlexGrid* grid, int column, int first);
};

extern CUfApp theUf;
