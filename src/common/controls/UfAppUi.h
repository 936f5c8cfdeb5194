#pragma once

#include "common/UfApp.h"

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QListWidget;
class QWidget;
class CMSHFlexGrid;
class CSubSpin;

// The widget helpers of the common services (UfAppUi.cpp and GridHelpers.cpp). They are a class of their own
// because the common library neither includes nor links Qt Widgets.
class CUfAppUi : public CUfApp {
public:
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

    // Tone combo boxes: the no-tone entry, then the tones and DCS texts of the mode (9 on the channel pages).
    static void FillToneCombo(QComboBox* combo, int mode);
};
