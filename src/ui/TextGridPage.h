#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/rules/AreaSet.h"
#include "ui/AreaViewer.h"
#include "ui/FieldPage.h"

#include <QString>

class CMSHFlexGrid;
class CSubEdit;

// A page that shows the texts of a table as the fixed, numbered rows of a grid. A click on a text opens its
// edit over the cell, the text shown whole however long; leaving the edit (or Return), or the page, stores
// what the user typed at once, and an edit left with nothing typed stores nothing (the text keeps its bytes);
// Esc gives it up. An emptied text is stored only while another text is not empty: the last text that is not
// empty stays. The page says how its texts are read and stored, the length a user may type and how a typed
// text is cleaned.
class CTextGridPage : public CFieldPage, public CAreaViewer {
    Q_OBJECT
public:
    enum : int { kGrid = 1189, kEdit = 1047 };
    enum Column : int { kText = 1 };

    struct Layout {
        ImageArea area;  // the table of the texts (the page's baseline)
        int texts;       // rows 1..texts
        int textTwips;   // the width of the text column
        int closeButton; // the id of the close button
    };

    CMSHFlexGrid* Grid() const { return m_pGrid; }
    bool ShowsAnyOf(const CAreaSet& areas) const override;

protected:
    CTextGridPage(int titleText, int helpText, const Layout& layout);

    // Text n (1-based) as the image holds it.
    virtual QString StoredText(int n) const = 0;
    // Stores text n in the image; the areas that changed.
    virtual CAreaSet StoreText(int n, const QString& text) = 0;
    // The number of characters the user may type into the edit (a longer stored text is shown whole).
    virtual int EditLimit() const = 0;
    // The edit's text as it is stored.
    virtual QString Cleaned(const QString& typed) const { return typed; }

    void PageRules(PageStep step) override;
    // Stores the text whose edit is open, as leaving the edit does.
    void CommitEdit();

private:
    void SetupGrid();
    void FillGrid();
    void OnGridClick();
    void HideEdit();

    Layout m_layout;
    CMSHFlexGrid* m_pGrid = nullptr;
    CSubEdit* m_pEdit = nullptr;
    int m_nEditRow = 0; // the text whose edit is open; 0 when none
};
