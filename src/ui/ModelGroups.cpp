/*
 * Sorts the current radio model into groups by comparing g_strRadioModel with fixed name lists on
 * each call, so nothing is cached when the model changes.
 */
#include "ui/ModelGroups.h"

#include "codeplug/CodeplugGlobals.h"

#include <initializer_list>

namespace ModelGroups {

namespace {
// Whole names are compared, case included, so "XM530H" does not match "XM530".
bool OneOf(std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (g_strRadioModel == QLatin1String(name)) {
            return true;
        }
    }
    return false;
}
} // namespace

bool IsModel(const char* name) {
    return g_strRadioModel == QLatin1String(name);
}

bool IsMobile() {
    return OneOf({"XM530", "YM520", "XM530H", "YM520H", "VKM2160", "XM560", "VLM2160"});
}

bool IsMobileWithoutXm560() {
    return IsMobile() && !IsModel("XM560");
}

// Groups A and B together cover the IsMobile list without overlap.
bool IsPowerGroupA() {
    return OneOf({"XM530", "YM520", "VKM2160", "XM560"});
}

bool IsPowerGroupB() {
    return OneOf({"XM530H", "YM520H", "VLM2160"});
}

} // namespace ModelGroups
