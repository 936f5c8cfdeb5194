#pragma once

#include "common/TextTable.h"

#include <QDialog>
#include <vector>

class CMSHFlexGrid;
class CSubEdit;

// The radio's display strings beside their replacements: the reference strings come from the program folder's
// CharacterString.csv (string and maximum length per line), the replacements are typed in place or loaded
// from a table file, and the three columns are saved to a table file that the character-string download sends
// to a radio. Nothing in the codeplug changes.
class CCharacterStringDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kGrid = 1189;
    static constexpr int kEditor = 1047;
    static constexpr int kOpen = 1521;
    static constexpr int kSave = 1522;
    static constexpr int kCancel = 2;
    static constexpr int kHelp = 1043;
    // The length limits have room for this many data rows; the line count setting is held to it.
    static constexpr int kMaxDataRows = 1000;

    explicit CCharacterStringDlg(QWidget* parent = nullptr);

    CMSHFlexGrid* Grid() const { return m_pGrid; }
    int LineCount() const { return m_nLineCount; }
    int LengthLimit(int row) const;
    // The reference lines never shown for the current model (counted from 1).
    static std::vector<int> HiddenLines();

    void OnOpen();
    void OnSave();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitGrid();
    void OnGridClick();
    void OnGridScroll();
    void CommitEditor();
    void CloseEditor();

    CMSHFlexGrid* m_pGrid;
    CSubEdit* m_pEditor;
    int m_nCurRow = 0;
    int m_nCurCol = 0;
    int m_nLineCount = 1;
    CTextTable m_reference;
    CTextTable m_user;
    std::vector<int> m_limits;
};
