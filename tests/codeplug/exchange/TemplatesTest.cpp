/*
 * Checks that a template file carries the channel data of one radio model into a codeplug of
 * another, and that a refused file changes nothing. The fixture saves a template from source under
 * one model, then switches the model globals and fills target under another. The tests load into
 * target and compare areas, files and globals with copies taken beforehand. Both images share the
 * same model globals, so the order of filling, saving and switching matters.
 */
#include "codeplug/exchange/Templates.h"
#include "RefusedTemplate.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RadioInfo.h"
#include "common/Base.h"

#include "support/CodeplugModelScope.h"
#include "support/NodeList.h"
#include "support/TempProgramFolder.h"

#include <QtEndian>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

bool SameArea(const CMachineData& a, const CMachineData& b, const ImageArea& area) {
    return std::memcmp(a.Area(area), b.Area(area), area.size) == 0;
}

class TemplateTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    // Declared before the two images, so the model globals are already set when the images are
    // constructed.
    CodeplugModelScope scope{"XM560", 18, 2, 1, 136.0, 174.0};
    std::unique_ptr<CMachineData> source = std::make_unique<CMachineData>();
    std::unique_ptr<CMachineData> target = std::make_unique<CMachineData>();

    // A template of an XM560 (136-174 MHz), then an XR410 codeplug (400-470 MHz) as the current one.
    QString WriteTemplateAndSwitch() {
        source->SetDefaults();
        const QString path = folder.FilePath("xm560.tat");
        // Saved while the XM560 globals still hold; the switch below must come afterwards, or the
        // template would be written under the XR410 model.
        EXPECT_TRUE(SaveTemplate(*source, path));
        CodeplugModelScope::Set("XR410", 4, 4, 3, 400.0, 470.0);
        target->SetDefaults();
        return path;
    }
    std::unique_ptr<CMachineData> Copy(const CMachineData& image) {
        auto copy = std::make_unique<CMachineData>();
        std::memcpy(copy->Data(), image.Data(), CMachineData::Size());
        return copy;
    }
};

} // namespace

TEST_F(TemplateTest, TemplateHoldsTheChannelRelatedNodesOnly) {
    source->SetDefaults();
    const QString path = folder.FilePath("t.tat");
    ASSERT_TRUE(SaveTemplate(*source, path));
    const QByteArray raw = folder.ReadFile("t.tat");
    std::vector<std::string> roots;
    for (const ListedNode& n : ListNodes(std::vector<uint8_t>(raw.begin(), raw.end()))) {
        // A top-level node has no second slash: /8 is kept, while /8/1/1 and the root itself are
        // passed over.
        if (n.path.find('/', 1) == std::string::npos && n.path != "/") {
            roots.push_back(n.path);
        }
        EXPECT_NE(n.path, "/12/2");
        // rfind from position 0 returns 0 just when the path begins with /23, so this rules out
        // that node and what lies below it.
        EXPECT_NE(n.path.rfind("/23", 0), 0u);
    }
    EXPECT_EQ(roots, (std::vector<std::string>{"/1", "/10", "/12", "/11", "/8"}));
    EXPECT_EQ(CBase::CodesToString(raw.constData() + 52, 32), "A55A");
}

TEST_F(TemplateTest, PasteReplacesTheChannelAreasAndKeepsTheModel) {
    const QString path = WriteTemplateAndSwitch();
    const auto before = Copy(*target);
    ASSERT_TRUE(LoadTemplate(*target, path));
    // The pasted areas are those of the template: a template written from the result is the same file.
    ASSERT_TRUE(SaveTemplate(*target, folder.FilePath("again.tat")));
    EXPECT_EQ(folder.ReadFile("again.tat"), folder.ReadFile("xm560.tat"));
    EXPECT_TRUE(SameArea(*target, *source, DMR_CONTACT_TABLE));
    EXPECT_EQ(g_strRadioModel, "XR410");
    EXPECT_EQ(CBase::CodesToString(target->Area(RADIO_INFO), 34), "XR410");
    // The name stays that of the current radio, but the receive range becomes the template's
    // 136-174 MHz, in the globals as well as in RADIO_INFO.
    EXPECT_EQ(g_dMinRxFreq, 136.0);
    EXPECT_EQ(g_dMaxRxFreq, 174.0);
    EXPECT_EQ(qFromLittleEndian<uint16_t>(target->Area(RADIO_INFO) + radioinfo::kBandLow), 136);
    EXPECT_TRUE(SameArea(*target, *before, GENERAL_BASIC_SETTINGS));
    EXPECT_TRUE(SameArea(*target, *before, MDC_CALL_TABLE));
}

TEST_F(TemplateTest, ACodeplugFileIsRefusedAndTheImageStaysAsItWas) {
    WriteTemplateAndSwitch();
    const QString dat = folder.FilePath("codeplug.dat");
    ASSERT_TRUE(target->SaveToFile(dat));
    source->SetDefaults(); // an XR410 codeplug that differs from the target in nothing but what follows
    const auto before = Copy(*target);
    const CodeplugModelGlobals globals = CodeplugModelGlobals::Capture();
    const LoadResult refused = LoadTemplate(*target, dat);
    EXPECT_FALSE(refused);
    // The wrong kind of file yields text number 430 and a missing file yields 0, so a caller can
    // tell the two failures apart.
    EXPECT_EQ(refused.FailureText(), 430);
    EXPECT_EQ(std::memcmp(target->Data(), before->Data(), CMachineData::Size()), 0);
    EXPECT_EQ(g_dMinRxFreq, globals.minRxFreq);
    EXPECT_EQ(g_nDataVersion, globals.dataVersion);
    const LoadResult missing = LoadTemplate(*target, folder.FilePath("missing.tat"));
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.FailureText(), 0);
}

TEST_F(TemplateTest, AFailedPasteLeavesTheImageAndTheGlobals) {
    const QString path = WriteTemplateAndSwitch();
    // Contact number 0 in the first stored DMR contact: the contact loader refuses the template.
    ASSERT_TRUE(WriteTemplateWithContactNumberZero(folder.ReadFile("xm560.tat"), path));

    // Copied after the switch to the XR410, so a paste that stops half way must put back both the
    // image bytes and the globals.
    const auto before = Copy(*target);
    const CodeplugModelGlobals globals = CodeplugModelGlobals::Capture();
    EXPECT_FALSE(LoadTemplate(*target, path));
    EXPECT_EQ(std::memcmp(target->Data(), before->Data(), CMachineData::Size()), 0);
    EXPECT_EQ(g_dMinRxFreq, globals.minRxFreq);
    EXPECT_EQ(g_nFreqNo, globals.freqNo);
}
