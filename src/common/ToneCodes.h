#pragma once

#include <array>
#include <cstdint>

// The squelch tones a tone combo box offers. CTCSS tones are in 0.1 Hz; DCS codes are the octal digits as
// written ("023" is 023 octal).
namespace ToneCodes {

inline constexpr uint16_t kNoTone = 0xFFFF;
inline constexpr uint16_t kDcsFlag = 0x8000;
inline constexpr uint16_t kDcsInverted = 0x4000;

inline constexpr std::array<uint16_t, 51> CtcssToneTable = {
    670,  693,  719,  744,  770,  797,  825,  854,  885,  915,  948,  974,  1000, 1035, 1072, 1109, 1148,
    1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514, 1567, 1598, 1622, 1655, 1679, 1713, 1738, 1773, 1799,
    1835, 1862, 1899, 1928, 1966, 1995, 2035, 2065, 2107, 2181, 2236, 2257, 2291, 2336, 2418, 2503, 2541};

// The same tones: the 40 common ones ascending, then the 11 others.
inline constexpr std::array<uint16_t, 51> CtcssToneTableAlt = {
    670,  693,  719,  744,  770,  797,  825,  854,  885,  915,  948,  974,  1000, 1035, 1072, 1109, 1148,
    1188, 1230, 1273, 1318, 1365, 1413, 1462, 1514, 1567, 1622, 1679, 1738, 1799, 1862, 1928, 2035, 2107,
    2181, 2236, 2257, 2336, 2418, 2503, 1598, 1655, 1713, 1773, 1835, 1899, 1966, 1995, 2065, 2291, 2541};

inline constexpr std::array<uint16_t, 83> DcsCodeTable = {
    023,  025,  026,  031,  032,  043,  047,  051,  054,  065,  071,  072,  073,  074,  0114, 0115, 0116,
    0125, 0131, 0132, 0134, 0143, 0152, 0155, 0156, 0162, 0165, 0172, 0174, 0205, 0223, 0226, 0243, 0244,
    0245, 0251, 0261, 0263, 0265, 0271, 0306, 0311, 0315, 0331, 0343, 0346, 0351, 0364, 0365, 0371, 0411,
    0412, 0413, 0423, 0431, 0432, 0445, 0464, 0465, 0466, 0503, 0506, 0516, 0532, 0546, 0565, 0606, 0612,
    0624, 0627, 0631, 0632, 0654, 0662, 0664, 0703, 0712, 0723, 0731, 0732, 0734, 0743, 0754};

} // namespace ToneCodes
