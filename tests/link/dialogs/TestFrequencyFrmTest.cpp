// The test frequencies page as a user meets it: the band clamp of a typed value, a row written into both its
// digital and its analog test channel, and what merely opening and closing the page does to the image.
#include "link/dialogs/TestFrequencyFrm.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/TestFrequencies.h"
#include "ui/PageRegistry.h"
#include "widgets/GridPageTest.h"

#include <cstring>
#include <vector>

namespace {

// Gives the page a known band of 400 to 470 MHz and an image whose test channels are all filled.
// The band limits are globals, so the destructor puts the former values back for whatever test
// runs next.
struct TestFrequencyEnv {
    TestFrequencyEnv() : savedMin(g_dMinRxFreq), savedMax(g_dMaxRxFreq) {
        g_dMinRxFreq = 400.0;
        g_dMaxRxFreq = 470.0;
        for (int n = 1; n <= 8; ++n) {
            // Row n lives in two records, digital n and analog n + 8: row 3 puts 403 and 413 into
            // records 3 and 11. The pairs must start out equal, because closing the page copies
            // each row over its analog record.
            for (int k : {n, n + 8}) {
                Record(k)->rxFrequency = 400.0 + n;
                Record(k)->txFrequency = 410.0 + n;
            }
        }
    }
    ~TestFrequencyEnv() {
        g_dMinRxFreq = savedMin;
        g_dMaxRxFreq = savedMax;
    }
    CHANNEL_INFO* Record(int n) { return TestChannelRecord(fixture.Image(), n); }
    template <class Page>
    Page* Open() {
        return fixture.Registry().OpenPage<Page>();
    }

    PageFixture fixture;
    double savedMin;
    double savedMax;
};

class TestFrequencyPage : public GridPageTest<CTestFrequencyFrm, TestFrequencyEnv> {
protected:
    // Typed values reach the records only through this sequence, so tests check the image and
    // g_bDataModified after it.
    void Close() {
        page->OnActivateView(false);
        page->CloseView();
        PageFixture::ProcessEvents();
    }
};

TEST_F(TestFrequencyPage, ShowsRowsOneToEightAsMegahertz) {
    env.Record(2)->rxFrequency = 433.0125;
    Open();
    EXPECT_EQ(Rows(), 8);
    EXPECT_EQ(Cell(2, 1), QStringLiteral("433.012500"));
    // Column 2 is the transmit frequency: 410 + 8 for row 8.
    EXPECT_EQ(Cell(8, 2), QStringLiteral("418.000000"));
    EXPECT_EQ(Cell(0, 1), Lang(4806));
}

TEST_F(TestFrequencyPage, ATypedValueFarOutsideTheBandIsPulledToItsEdge) {
    // With the band at 400 to 470, 395 and 480 stay as typed although they lie outside it, while
    // 389.9 and 480.1, more than 10 MHz out, go to the nearest edge. Empty text becomes zero and
    // is not clamped; text that is no number ends at the lower edge.
    const struct {
        const char* typed;
        const char* shown;
    } cases[] = {
        {"395", "395.000000"},   {"480", "480.000000"}, {"389.9", "400.000000"},
        {"480.1", "470.000000"}, {"", "0.000000"},      {"abc", "400.000000"},
    };
    Open();
    for (const auto& c : cases) {
        TypeCell(4, 1, QString::fromLatin1(c.typed));
        EXPECT_EQ(Cell(4, 1), QString::fromLatin1(c.shown)) << c.typed;
        EXPECT_FALSE(Editor()->isVisible());
    }
}

TEST_F(TestFrequencyPage, ARowIsWrittenIntoItsDigitalAndItsAnalogChannel) {
    Open();
    TypeCell(3, 2, QStringLiteral("455.5"));
    EXPECT_EQ(g_bDataModified, 0);
    Close();
    EXPECT_DOUBLE_EQ(env.Record(3)->txFrequency, 455.5);
    EXPECT_DOUBLE_EQ(env.Record(11)->txFrequency, 455.5);
    // The row's other column and the next row must keep their starting values.
    EXPECT_DOUBLE_EQ(env.Record(3)->rxFrequency, 403.0);
    EXPECT_DOUBLE_EQ(env.Record(4)->txFrequency, 414.0);
    EXPECT_EQ(g_bDataModified, 1);
}

TEST_F(TestFrequencyPage, OpeningAndClosingChangesNothingWhenTheAnalogChannelsMatch) {
    Open();
    Close();
    EXPECT_EQ(g_bDataModified, 0);
}

TEST_F(TestFrequencyPage, OpeningAndClosingCopiesTheRowsOverDifferingAnalogChannels) {
    // Record 14 is the analog partner of row 6, so the digital value 406 replaces this one.
    env.Record(14)->rxFrequency = 460.0;
    Open();
    Close();
    EXPECT_DOUBLE_EQ(env.Record(14)->rxFrequency, 406.0);
    EXPECT_EQ(g_bDataModified, 1);
}

// Tabbing through every cell types nothing: each record keeps its bytes, whatever its text could give (an
// erased frequency shows no number, a value with more digits than the six shown).
TEST_F(TestFrequencyPage, TabbingThroughEveryCellKeepsWhatTheRecordsHold) {
    // 0.0 is only a marker here: the loop fills the field with 0xFF bytes instead. Rewriting the
    // second value from its six shown decimals would lose digits, and the third would be clamped
    // if it counted as typed.
    const struct {
        const char* what;
        double value;
    } cases[] = {
        {"an erased frequency", 0.0},
        {"digits beyond the sixth", 433.00000049},
        {"a frequency far below the band", 1.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both halves of row 2 get the same bytes, or the copy on closing would itself change the
        // image.
        for (int k : {2, 10}) {
            if (c.value == 0.0) {
                std::memset(&env.Record(k)->rxFrequency, 0xFF, sizeof(double));
            } else {
                env.Record(k)->rxFrequency = c.value;
            }
        }
        const std::vector<uint8_t> before(env.fixture.Bytes(), env.fixture.Bytes() + CMachineData::Size());
        Open();
        ClickCell(grid, 1, 1);
        for (int cell = 0; cell < 2 * CTestFrequencyFrm::kRows; ++cell) {
            ASSERT_TRUE(Editor()->isVisible());
            QTest::keyClick(Editor(), Qt::Key_Tab);
        }
        Close();
        // Bytes are compared because a double of all 0xFF bytes is a NaN, which never equals
        // itself.
        EXPECT_EQ(std::memcmp(before.data(), env.fixture.Bytes(), before.size()), 0);
        EXPECT_EQ(g_bDataModified, 0);
    }
}

TEST_F(TestFrequencyPage, TabMovesTheEditorToTheNextCell) {
    Open();
    // Column 2 is the last one, so Tab has to wrap to column 1 of the next row.
    ClickCell(grid, 1, 2);
    ASSERT_TRUE(Editor()->isVisible());
    QTest::keyClick(Editor(), Qt::Key_Tab);
    EXPECT_TRUE(Editor()->isVisible());
    EXPECT_EQ(grid->GetRow(), 2);
    EXPECT_EQ(grid->GetCol(), 1);
}

} // namespace
