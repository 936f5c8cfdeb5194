/*
 * Writes each setting in turn without stopping at a failure and gathers the outcomes into one,
 * which then decides between returning true and showing a single message box over the parent.
 */
#include "common/controls/SettingsStore.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "common/WriteFailureText.h"
#include "common/controls/PromptService.h"

namespace SettingsStore {

bool Store(QWidget* parent, const std::vector<Setting>& settings) {
    SafeWrite::Outcome stored;
    for (const Setting& setting : settings) {
        SafeWrite::KeepFirstFailure(stored,
                                    CBase::WriteIniValue(setting.section, setting.key, setting.value));
    }
    if (stored) {
        return true;
    }
    Prompt::MessageBox(parent, WriteFailureMessage(98011_txt, stored));
    return false;
}

} // namespace SettingsStore
