// Every page of the PDT page list opens and closes on a trunking radio of each model group without changing a
// byte; the cluster list page does so in both of its modes. One test case per model group and mode, so that
// the sharded ctest entries share them out.
#include "PdtPageTest.h"

#include "pages/pdt/PdtPages.h"
#include "support/widgets/PageListChecks.h"

#include <ostream>
#include <string>

namespace {

struct TrunkingRadio {
    const char* model;
    int band;
    uint8_t mode;
};

const TrunkingRadio kRadios[] = {{"XR410", 0, 1}, {"XR410", 0, 2}, {"XR410", 1, 1}, {"XR410", 1, 2},
                                 {"XM530", 0, 1}, {"XM530", 0, 2}, {"XM560", 1, 1}, {"XM560", 1, 2}};

void PrintTo(const TrunkingRadio& radio, std::ostream* out) {
    *out << radio.model << " band " << radio.band << " mode " << int(radio.mode);
}

std::string RadioName(const ::testing::TestParamInfo<TrunkingRadio>& info) {
    return std::string(info.param.model) + "_band" + std::to_string(info.param.band) + "_mode" +
           std::to_string(info.param.mode);
}

class PdtPageList : public ::testing::TestWithParam<TrunkingRadio> {};

} // namespace

TEST_P(PdtPageList, OpenAndCloseLeavesTheDefaultImageByteIdentical) {
    const TrunkingRadio& radio = GetParam();
    ExpectPagesOpenAndCloseUnchanged(PdtPages(), {radio.model, radio.band}, [&](PageEnv& env) {
        g_bySubType = PdtEnv::kTrunkingSubType;
        g_nTrunkingMode = radio.mode;
        env.fixture.Image().SetDefaults(); // the defaults of a trunking radio
    });
}

INSTANTIATE_TEST_SUITE_P(EveryModelGroupAndMode, PdtPageList, ::testing::ValuesIn(kRadios), RadioName);
