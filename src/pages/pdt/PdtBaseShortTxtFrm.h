#pragma once

#include "ui/TextGridPage.h"

// The ten PDT quick texts as the fixed rows of a grid, in the layout the program folder's marker chooses
// (standard: 23 characters typed into a 70-unit field; regional: 92 characters filling a 92-unit field). A
// click on a text opens its edit; leaving the edit, scrolling the grid or leaving the page stores it at once.
// An emptied text erases its record; the last text that is not empty cannot be emptied.
class CPdtBaseShortTxtFrm : public CTextGridPage {
    Q_OBJECT
public:
    enum : int { kClose = 1148 };

    CPdtBaseShortTxtFrm();

    bool Regional() const { return m_bRegional; }

protected:
    QString StoredText(int n) const override;
    CAreaSet StoreText(int n, const QString& text) override;
    int EditLimit() const override;

private:
    bool m_bRegional;
};
