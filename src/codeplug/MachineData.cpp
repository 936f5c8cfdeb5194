#include "codeplug/MachineData.h"

CMachineData::CMachineData() : m_image(std::make_unique<uint8_t[]>(kImageSize)) {}
