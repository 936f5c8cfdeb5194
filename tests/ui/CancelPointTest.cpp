// The Cancel point of a record page on a default image: what it puts back, when another page's change stops
// it, and that the points of many open pages share one copy of the image.
#include "ui/CancelPoint.h"
#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/FiveToneSystems.h"
#include "support/widgets/PageFixture.h"
#include "ui/ImageCopy.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The page's own area, and an area only its table rules reach; the bytes changed in them are names, which no
// reference follows.
constexpr ImageArea kOwn = FIVE_TONE_STATUS_TABLE;
constexpr ImageArea kRuleArea = CHANNEL_TABLE;
constexpr size_t kNameBytes = 4;

size_t NameOffset(const ImageArea& area) {
    return area.offset + (area.offset == kOwn.offset ? offsetof(FIVE_TONE_STATUS_INFO, name)
                                                     : offsetof(CHANNEL_INFO, name));
}

class CancelPointTest : public ::testing::Test {
protected:
    static uint8_t* Name(const ImageArea& area) { return g_pMachineData->Data() + NameOffset(area); }
    static std::vector<uint8_t> Image() {
        return std::vector<uint8_t>(g_pMachineData->Data(), g_pMachineData->Data() + CMachineData::Size());
    }
    static bool ImageIs(const std::vector<uint8_t>& copy) {
        return std::memcmp(copy.data(), g_pMachineData->Data(), copy.size()) == 0;
    }
    // A change to the name of the first record of an area.
    static void Change(const ImageArea& area, uint8_t value) { std::memset(Name(area), value, kNameBytes); }
    // A table rule of the page changed the area: the rule has run when the page learns of it.
    static void RuleChanges(CCancelPoint& point, const ImageArea& area, uint8_t value) {
        Change(area, value);
        point.Touch(CAreaSet{area});
    }

    PageFixture fixture;
};

} // namespace

// The rule ran after the page had left and come back; the area it changed lies outside the page's own: it
// goes back to what it held when the page opened, with the page's area, and the codeplug is as it was.
TEST_F(CancelPointTest, AnAreaARuleChangesLaterGoesBackAsItWasAtTheOpening) {
    const std::vector<uint8_t> opened = Image();
    CCancelPoint point;
    point.Take(CAreaSet{kOwn});
    Change(kOwn, 0x11);
    point.Leave();
    point.Return();
    RuleChanges(point, kRuleArea, 0x22);
    RuleChanges(point, kRuleArea, 0x33); // again: the opening's bytes, not the first rule's, come back

    CAreaSet restored;
    ASSERT_TRUE(point.Restore(&restored));
    EXPECT_TRUE(ImageIs(opened));
    EXPECT_TRUE(restored.Contains(kOwn));
    EXPECT_TRUE(restored.Contains(kRuleArea));
    EXPECT_TRUE(point.UnchangedSincePoint());
}

// Another page changed an area while this page was not the active one. When this page's rule changes the same
// area afterwards, putting it back would undo the other page's change too: nothing is put back. When the page
// never touched it, the page's own area goes back and the other change stays, so the codeplug is not as it
// was.
TEST_F(CancelPointTest, AnotherPagesChangeMeanwhileBlocksOnlyWhereThePageTouchesIt) {
    for (const bool pageTouchesIt : {true, false}) {
        SCOPED_TRACE(pageTouchesIt ? "the page's rule changes the area too"
                                   : "the page leaves the area alone");
        const std::vector<uint8_t> opened = Image();
        CCancelPoint point;
        point.Take(CAreaSet{kOwn});
        Change(kOwn, 0x11);
        point.Leave();
        Change(kRuleArea, 0x44); // another page
        point.Return();
        if (pageTouchesIt) {
            RuleChanges(point, kRuleArea, 0x55);
        }
        const std::vector<uint8_t> before = Image();

        CAreaSet restored;
        if (pageTouchesIt) {
            EXPECT_FALSE(point.Restore(&restored));
            EXPECT_TRUE(ImageIs(before));
            EXPECT_TRUE(restored.Empty());
        } else {
            EXPECT_TRUE(point.Restore(&restored));
            EXPECT_EQ(std::memcmp(Name(kOwn), opened.data() + NameOffset(kOwn), kNameBytes), 0);
            EXPECT_EQ(Name(kRuleArea)[0], 0x44);
            EXPECT_FALSE(point.UnchangedSincePoint());
        }
        std::memcpy(g_pMachineData->Data(), opened.data(), opened.size());
    }
}

// The points of many open pages hold one copy of the image between them; a page's change adds the blocks it
// changed only. Nothing stays held once the points are gone.
TEST_F(CancelPointTest, ThePointsOfManyPagesShareOneCopyOfTheImage) {
    ASSERT_EQ(CImageCopy::BytesHeld(), 0u);
    std::vector<std::unique_ptr<CCancelPoint>> points;
    for (int page = 0; page < 20; ++page) {
        points.push_back(std::make_unique<CCancelPoint>());
        points.back()->Take(CAreaSet{kOwn});
        points.back()->Leave();
    }
    EXPECT_EQ(CImageCopy::BytesHeld(), CMachineData::Size());

    points.front()->Return();
    Change(kOwn, 0x11);
    points.front()->Leave();
    points.push_back(std::make_unique<CCancelPoint>());
    points.back()->Take(CAreaSet{kOwn});
    const size_t changedBlocks = (NameOffset(kOwn) + kNameBytes - 1) / CImageCopy::kBlockSize -
                                 NameOffset(kOwn) / CImageCopy::kBlockSize + 1;
    EXPECT_EQ(CImageCopy::BytesHeld(), CMachineData::Size() + changedBlocks * CImageCopy::kBlockSize);

    points.clear();
    EXPECT_EQ(CImageCopy::BytesHeld(), 0u);
}
