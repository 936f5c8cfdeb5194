#pragma once

#include "ui/TextGridPage.h"

// The ten DMR quick texts as the fixed rows of a grid. A click on a text opens its edit; leaving the edit
// stores what the user typed, trimmed of surrounding blanks, at once (a text from a file longer than the 70
// characters a user types, or with blanks around it, is kept as it is until the user types in its edit). An
// emptied text clears the call keys and one-touch operations that send it; the last text that is not empty
// cannot be emptied.
class CDigitalQuickTextMsgFrm : public CTextGridPage {
    Q_OBJECT
public:
    enum : int { kOk = 1066 };

    CDigitalQuickTextMsgFrm();

protected:
    QString StoredText(int n) const override;
    CAreaSet StoreText(int n, const QString& text) override;
    int EditLimit() const override;
    QString Cleaned(const QString& typed) const override;
};
