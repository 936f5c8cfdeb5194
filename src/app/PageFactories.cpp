#include "app/PageFactories.h"

#include "codeplug/exchange/DdaTemplateFrm.h"
#include "link/dialogs/RadioInfoFrm.h"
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
};

} // namespace

const Row* Find(const QString& pageClass) {
    for (const Row& row : kPages) {
        if (pageClass == QLatin1String(row.pageClass)) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace PageFactories
