#pragma once

#include <QString>

// The 14-digit binary system code of the PDT home network, composed from the network fields the user sets. A
// part whose value is negative or does not fit its width is left out, so such a code is shorter than 14
// digits; the code is never padded.
namespace tablerules {

// The network types 0..3 and the widths they give: network ID bits and site bits (together 12).
inline constexpr int kPdtNetworkTypes = 4;
int PdtNetworkIdBits(int networkType); // 9, 7, 4, 2; 0 outside 0..3
int PdtSiteBits(int networkType);      // 3, 5, 8, 10; 0 outside 0..3

// Standard layout: the network type in 2 digits, network ID - 1 in the type's ID bits, then with areaBits
// (LA) at least the site bits only regional ID - 1 in the site bits, otherwise regional ID - 1 in LA digits
// and local site ID - 1 in the remaining site bits.
QString PdtSystemCode(int networkType, int networkId, int areaBits, int regionalId, int localId);

// Regional layout: network type, province and city codes in 2 digits each, county code and base station
// number in 4 digits each, the values as they are.
QString PdtRegionalSystemCode(int networkType, int province, int city, int county, int baseStation);

} // namespace tablerules
