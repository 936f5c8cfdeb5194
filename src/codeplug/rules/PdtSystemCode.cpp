/*
 * Builds the system code as text by joining binary fields, with the network type deciding how the
 * 12 digits after it are split between network ID and site.
 */
#include "codeplug/rules/PdtSystemCode.h"

#include "common/Base.h"

namespace tablerules {

namespace {
constexpr int kIdBits[kPdtNetworkTypes] = {9, 7, 4, 2};
constexpr int kTotalBits = 12;
} // namespace

int PdtNetworkIdBits(int networkType) {
    return networkType >= 0 && networkType < kPdtNetworkTypes ? kIdBits[networkType] : 0;
}

int PdtSiteBits(int networkType) {
    return networkType >= 0 && networkType < kPdtNetworkTypes ? kTotalBits - kIdBits[networkType] : 0;
}

// Type 0, network ID 5, areaBits 1, regional ID 1 and local ID 2 give 00, 000000100, 0 and 01,
// joined to 00000000100001.
QString PdtSystemCode(int networkType, int networkId, int areaBits, int regionalId, int localId) {
    const int site = PdtSiteBits(networkType);
    QString code = CBase::IntToBinaryText(networkType, 2) +
                   CBase::IntToBinaryText(networkId - 1, PdtNetworkIdBits(networkType));
    // Here the regional ID takes all site digits, leaving no width for a local ID.
    if (areaBits >= site) {
        return code + CBase::IntToBinaryText(regionalId - 1, site);
    }
    return code + CBase::IntToBinaryText(regionalId - 1, areaBits) +
           CBase::IntToBinaryText(localId - 1, site - areaBits);
}

QString PdtRegionalSystemCode(int networkType, int province, int city, int county, int baseStation) {
    return CBase::IntToBinaryText(networkType, 2) + CBase::IntToBinaryText(province, 2) +
           CBase::IntToBinaryText(city, 2) + CBase::IntToBinaryText(county, 4) +
           CBase::IntToBinaryText(baseStation, 4);
}

} // namespace tablerules
