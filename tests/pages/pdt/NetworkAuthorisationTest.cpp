// The acquisition authorisation codes of the PDT network page: shown only with the marker "TT3.txt", edited
// in their grid with four digits (an empty cell becomes 0000) and stored as little-endian words; without the
// marker the stored codes pass through.
#include "pages/pdt/PdtNetFrm.h"

#include "PdtPageEnv.h"
#include "codeplug/areas/PdtNetworkRecords.h"

namespace {

using F = CPdtNetFrm;

class NetworkAuthorisation : public GridPageTest<F, PdtTrunkEnv> {
protected:
    PDT_NETWORK_INFO& Net() { return env.At<PDT_NETWORK_INFO>(PDT_NETWORK_SETTINGS); }
    CSubEdit* CodeEditor() { return Ui::ById<CSubEdit>(page, F::kAuthEdit); }
    void TypeCode(int row, const QString& text) {
        ClickCell(grid, row, 1);
        ASSERT_TRUE(CodeEditor()->isVisible());
        CodeEditor()->selectAll();
        QTest::keyClick(CodeEditor(), Qt::Key_Delete);
        QTest::keyClicks(CodeEditor(), text);
        Ui::FocusOut(CodeEditor());
    }
};

} // namespace

TEST_F(NetworkAuthorisation, TheGridIsShownOnlyWithTheMarker) {
    Open();
    EXPECT_FALSE(Shown(page, F::kAuthGrid));
    env.CloseAll();
    env.fixture.Folder().AddMarker(QStringLiteral("TT3.txt"));
    Open();
    EXPECT_TRUE(Shown(page, F::kAuthGrid));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("Aquisition Authorisation"));
    ASSERT_EQ(Rows(), 10);
    EXPECT_EQ(Cell(10, 0), QStringLiteral("10"));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("0000"));
}

TEST_F(NetworkAuthorisation, CodesAreStoredAsWordsAndAnEmptyCellIsZero) {
    env.fixture.Folder().AddMarker(QStringLiteral("TT3.txt"));
    Net().authorisation[0] = 1234;
    Net().authorisation[9] = 77;
    Open();
    EXPECT_EQ(Cell(1, 1), QStringLiteral("1234"));
    EXPECT_EQ(Cell(10, 1), QStringLiteral("0077"));
    TypeCode(1, QString());
    EXPECT_EQ(Cell(1, 1), QStringLiteral("0000"));
    TypeCode(3, QStringLiteral("9876"));
    EXPECT_EQ(Cell(3, 1), QStringLiteral("9876"));
    TypeCode(4, QStringLiteral("12345")); // four digits at most
    EXPECT_EQ(Cell(4, 1), QStringLiteral("1234"));
    env.CloseAll();
    EXPECT_EQ(Net().authorisation[0], 0);
    EXPECT_EQ(Net().authorisation[2], 9876);
    EXPECT_EQ(Net().authorisation[3], 1234);
    EXPECT_EQ(Net().authorisation[9], 77);
    const size_t at = PDT_NETWORK_SETTINGS.offset + offsetof(PDT_NETWORK_INFO, authorisation) + 4;
    EXPECT_EQ(env.Byte(at), 9876 % 256);
    EXPECT_EQ(env.Byte(at + 1), 9876 / 256);
}

TEST_F(NetworkAuthorisation, WithoutTheMarkerTheStoredCodesPassThrough) {
    for (int k = 0; k < 10; ++k) {
        Net().authorisation[k] = static_cast<uint16_t>(60000 + k); // beyond what the grid shows
    }
    const auto before = env.Snapshot();
    Open();
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
    EXPECT_EQ(g_bDataModified, 0);
}

// A stored code longer than the four digits a user types is shown whole and kept when its cell is left by Tab
// or Return with nothing typed.
TEST_F(NetworkAuthorisation, ALongerStoredCodeIsShownWholeAndKeptUntilTheUserTypes) {
    env.fixture.Folder().AddMarker(QStringLiteral("TT3.txt"));
    Net().authorisation[0] = 65535;
    Net().authorisation[1] = 12345;
    const auto before = env.Snapshot();
    Open();
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        ClickCell(grid, row, 1);
        ASSERT_TRUE(CodeEditor()->isVisible());
        EXPECT_EQ(CodeEditor()->text(), Cell(row, 1));
        QTest::keyClick(CodeEditor(), row == 1 ? Qt::Key_Tab : Qt::Key_Return);
        PageFixture::ProcessEvents();
    }
    EXPECT_EQ(Cell(1, 1), QStringLiteral("65535"));
    env.CloseAll();
    EXPECT_EQ(env.FirstDifference(before), -1);
    EXPECT_EQ(g_bDataModified, 0);
}
