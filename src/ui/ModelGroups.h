#pragma once

#include <QStringView>

// The model groups the general pages tell apart, tested against the current model g_strRadioModel through the
// model table.
namespace ModelGroups {

// Mobile radios (kind Mobile in the model table).
bool IsMobile();
// The mobiles without XM560.
bool IsMobileWithoutXm560();
// Mobile power groups A and B of the model table.
bool IsPowerGroupA();
bool IsPowerGroupB();
// One model by its name (models::k...).
bool IsModel(QStringView name);

} // namespace ModelGroups
