#include "app/PageFactories.h"

#include "codeplug/exchange/DdaTemplateFrm.h"
#include "link/dialogs/RadioInfoFrm.h"
#include "pages/general/GenAudioFrm.h"
#include "pages/general/GenChanFrm.h"
#include "pages/general/GenKeyLockFrm.h"
#include "pages/general/GenLanguageFrm.h"
#include "pages/general/GenLcdFrm.h"
#include "pages/general/GenLoneWorkFrm.h"
#include "pages/general/GenMicFrm.h"
#include "pages/general/GenMiscellaneousFrm.h"
#include "pages/general/GenPasswordFrm.h"
#include "pages/general/GenSaveFrm.h"
#include "pages/general/GenTemperatureProtectionFrm.h"
#include "pages/general/GenTimeFrm.h"
#include "pages/general/GenVibrateFrm.h"
#include "pages/general/GenVoxFrm.h"
#include "pages/general/ManDownFrm.h"
#include "pages/signalling/SignallingPages.h"
#include "ui/SettingsPage.h"

#include <vector>

namespace PageFactories {
namespace {

template <class Page>
CSettingsPage* Create() {
    return new Page();
}

// One row per page class: {"CGenAudioFrm", &Create<CGenAudioFrm>}.
const std::vector<Row> kPages = {
    {"CDdaTemplateFrm", &Create<CDdaTemplateFrm>},
    {"CRadioInfoFrm", &Create<CRadioInfoFrm>},
    {"CGenAudioFrm", &Create<CGenAudioFrm>},
    {"CGenChanFrm", &Create<CGenChanFrm>},
    {"CGenKeyLockFrm", &Create<CGenKeyLockFrm>},
    {"CGenLanguageFrm", &Create<CGenLanguageFrm>},
    {"CGenLcdFrm", &Create<CGenLcdFrm>},
    {"CGenLoneWorkFrm", &Create<CGenLoneWorkFrm>},
    {"CManDownFrm", &Create<CManDownFrm>},
    {"CGenMicFrm", &Create<CGenMicFrm>},
    {"CGenMiscellaneousFrm", &Create<CGenMiscellaneousFrm>},
    {"CGenPasswordFrm", &Create<CGenPasswordFrm>},
    {"CGenSaveFrm", &Create<CGenSaveFrm>},
    {"CGenTemperatureProtectionFrm", &Create<CGenTemperatureProtectionFrm>},
    {"CGenTimeFrm", &Create<CGenTimeFrm>},
    {"CGenVibrateFrm", &Create<CGenVibrateFrm>},
    {"CGenVoxFrm", &Create<CGenVoxFrm>},
};

// The rows above followed by the page lists of the page libraries.
const std::vector<Row>& AllPages() {
    static const std::vector<Row> rows = [] {
        std::vector<Row> all = kPages;
        for (const SignallingPages::Row& row : SignallingPages::Rows()) {
            all.push_back({row.pageClass, row.create});
        }
        return all;
    }();
    return rows;
}

} // namespace

const Row* Find(const QString& pageClass) {
    for (const Row& row : AllPages()) {
        if (pageClass == QLatin1String(row.pageClass)) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace PageFactories
