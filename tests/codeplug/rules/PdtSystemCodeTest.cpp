// The PDT system code for every network type, the LA boundaries, and parts that do not fit their width.
#include "codeplug/rules/PdtSystemCode.h"

#include <gtest/gtest.h>

using namespace tablerules;

namespace {

struct StandardCase {
    int type, networkId, la, regional, local;
    const char* code;
};

TEST(PdtSystemCodeTest, StandardLayoutTable) {
    const StandardCase cases[] = {
        {3, 2, 5, 16, 16, "11010111101111"}, // the default record
        {0, 1, 0, 1, 1, "00000000000000"},   // LA 0: regional takes no digits, local all three
        {0, 512, 0, 1, 8, "00111111111111"},
        {0, 3, 3, 5, 99, "00000000010100"}, // LA = d: the local site ID does not enter the code
        {1, 128, 2, 4, 8, "01111111111111"},
        {1, 1, 5, 32, 1, "01000000011111"},
        {2, 16, 8, 256, 1, "10111111111111"},
        {2, 9, 4, 3, 7, "10100000100110"},
        {3, 4, 10, 1024, 1, "11111111111111"},
        {3, 1, 12, 1, 1, "11000000000000"}, // LA above d counts as d
        // Parts that do not fit: left out, the code gets shorter.
        {3, 0, 5, 16, 16, "110111101111"}, // network ID 0 gives -1
        {3, 5, 5, 16, 16, "110111101111"}, // network ID 5 needs 3 digits of 2
        {3, 2, 5, 33, 16,
         "1101"
         "01111"}, // regional 33 needs 6 of 5
        {3, 2, 5, 16, 0,
         "1101"
         "01111"},             // local 0
        {4, 2, 5, 16, 16, ""}, // no such type: every width is 0
    };
    for (const StandardCase& c : cases) {
        EXPECT_EQ(PdtSystemCode(c.type, c.networkId, c.la, c.regional, c.local), QString::fromLatin1(c.code))
            << c.type << " " << c.networkId << " " << c.la << " " << c.regional << " " << c.local;
    }
}

TEST(PdtSystemCodeTest, RegionalLayoutTable) {
    struct Case {
        int type, province, city, county, station;
        const char* code;
    };
    const Case cases[] = {
        {3, 1, 1, 14, 15, "11010111101111"}, // the default record
        {0, 0, 0, 0, 0, "00000000000000"},   {2, 3, 2, 9, 6, "10111010010110"},
        {3, 4, 1, 14, 15, "110111101111"}, // province 4 needs 3 digits
        {3, 1, 1, 16, 15, "1101011111"},   // county 16 needs 5 digits
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PdtRegionalSystemCode(c.type, c.province, c.city, c.county, c.station),
                  QString::fromLatin1(c.code));
    }
}

TEST(PdtSystemCodeTest, WidthsByType) {
    for (int t = 0; t < kPdtNetworkTypes; ++t) {
        EXPECT_EQ(PdtNetworkIdBits(t) + PdtSiteBits(t), 12);
    }
    EXPECT_EQ(PdtNetworkIdBits(0), 9);
    EXPECT_EQ(PdtSiteBits(3), 10);
    EXPECT_EQ(PdtSiteBits(-1), 0);
}

} // namespace
