#include "common/controls/SettingsStore.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "common/WriteFailureText.h"
#include "common/controls/PromptService.h"

namespace SettingsStore {

bool Store(QWidget* parent, const std::vector<Setting>& settings) {
    SafeWrite::Outcome failed;
    for (const Setting& setting : settings) {
        if (SafeWrite::Outcome stored = CBase::WriteIniValue(setting.section, setting.key, setting.value);
            !stored && failed) {
            failed = std::move(stored);
        }
    }
    if (failed) {
        return true;
    }
    Prompt::MessageBox(parent, WriteFailureMessage(98011_txt, failed));
    return false;
}

} // namespace SettingsStore
