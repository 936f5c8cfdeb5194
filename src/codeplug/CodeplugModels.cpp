#include "codeplug/CodeplugModels.h"

#include "codeplug/CodeplugGlobals.h"

#include <array>

namespace {

constexpr std::array<const char16_t*, 9> kModels = {u"XR410", u"XR420",  u"XR620",  u"NB305D", u"XM530",
                                                    u"YM520", u"XM530H", u"YM520H", u"XM560"};
constexpr std::array<const char16_t*, 5> kMobiles = {u"XM530", u"YM520", u"XM530H", u"YM520H", u"XM560"};
constexpr std::array<const char16_t*, 6> kTrunkingBySubType = {u"XR410", u"XR420",  u"XR620",
                                                               u"XM530", u"XM530H", u"XM560"};

template <size_t N>
bool OneOf(const QString& model, const std::array<const char16_t*, N>& names) {
    for (const char16_t* name : names) {
        if (model == QStringView(name)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool IsCodeplugModel(const QString& model) {
    return OneOf(model, kModels);
}

bool IsCodeplugMobile(const QString& model) {
    return OneOf(model, kMobiles);
}

bool IsTrunkingCodeplug(const QString& model, int subType) {
    return (OneOf(model, kTrunkingBySubType) && subType >= 16) || model == QStringLiteral("NB305D");
}

bool IsTrunkingCodeplug() {
    return IsTrunkingCodeplug(g_strRadioModel, g_bySubType);
}

bool IsFiveToneSet() {
    return g_nSubTypeLow == 2;
}
