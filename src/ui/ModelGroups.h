#pragma once

#include <QString>

// The model groups the general pages tell apart, tested against the current model g_strRadioModel.
namespace ModelGroups {

// Mobile radios: XM530, YM520, XM530H, YM520H, VKM2160, XM560, VLM2160.
bool IsMobile();
// The mobiles without XM560.
bool IsMobileWithoutXm560();
// Mobile power group A (XM530, YM520, VKM2160, XM560) and B (XM530H, YM520H, VLM2160).
bool IsPowerGroupA();
bool IsPowerGroupB();
bool IsModel(const char* name);

} // namespace ModelGroups
