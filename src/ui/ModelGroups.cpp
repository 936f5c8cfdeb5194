#include "ui/ModelGroups.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/ModelTraits.h"
#include "common/ModelNames.h"

namespace ModelGroups {

bool IsModel(QStringView name) {
    return g_strRadioModel == name;
}

bool IsMobile() {
    return ModelKindOf(g_strRadioModel) == ModelKind::Mobile;
}

bool IsMobileWithoutXm560() {
    return IsMobile() && !IsModel(models::kXM560);
}

bool IsPowerGroupA() {
    return PowerGroupOf(g_strRadioModel) == PowerGroup::A;
}

bool IsPowerGroupB() {
    return PowerGroupOf(g_strRadioModel) == PowerGroup::B;
}

} // namespace ModelGroups
