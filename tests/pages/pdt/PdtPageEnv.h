#pragma once

#include "codeplug/MachineData.h"
#include "common/Globals.h"
#include "support/widgets/GridPageTest.h"
#include "support/widgets/PageEnv.h"

#include <QCheckBox>

// A trunking codeplug (XR420, sub-type 16) with its defaults behind a page fixture; the page opens with the
// sub-type given.
class PdtTrunkEnv : public PageEnv {
public:
    explicit PdtTrunkEnv(uint8_t subType = 16) : PageEnv(QStringLiteral("XR420"), 1) {
        g_bySubType = 16;
        fixture.Image().SetDefaults();
        g_bySubType = subType;
        g_bDataModified = 0;
    }
    template <class Record>
    Record& At(const ImageArea& area) {
        return *fixture.Image().At<Record>(area.offset);
    }
    template <class Page>
    Page* OpenPage() {
        Page* page = Open<Page>();
        PageFixture::ProcessEvents();
        return page;
    }
};

inline bool Checked(QWidget* page, int id) {
    return W<QCheckBox>(page, id)->isChecked();
}
inline bool Enabled(QWidget* page, int id) {
    return W<QWidget>(page, id)->isEnabled();
}
