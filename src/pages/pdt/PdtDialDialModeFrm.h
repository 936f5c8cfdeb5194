#pragma once

#include "ui/FieldPage.h"

// The PDT dial plan: the dial mode, the radio's own eight-digit PDT number (checked against the dial mode's
// numbering and kept equal to the own ID of the digital signalling options) and the two area codes. A new
// dial mode gives the radio its default number in that mode.
class CPdtDialDialModeFrm : public CFieldPage {
    Q_OBJECT
public:
    enum : int {
        kGroup = 1918,
        kRadioIdLabel = 1929,
        kRadioId = 1931,
        kModeLabel = 1930,
        kMode = 1933,
        kNationalLabel = 3583,
        kNational = 3587,
        kNationalSpin = 3585,
        kProvincialLabel = 3584,
        kProvincial = 1386,
        kProvincialSpin = 3586,
        kHiddenLabel = 1932,
        kClose = 1148,
    };
    static constexpr uint32_t kDefaultId = 80020200;
    static constexpr uint32_t kDefaultExtendedId = 57000001;

    CPdtDialDialModeFrm();

protected:
    void PageRules(PageStep step) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AcceptRadioId(bool evenUnchanged);
    void ModeChosen();
};
