/*
 * Drives a line edit that refuses characters as they arrive, whether by key, clipboard or context
 * menu. The typing test is fed by a table: a row sets up the filter, case mode and range, gives a
 * start text and keys, and names the text that must remain. The paste tests then send mixed text
 * through the same filter to show that refused characters are dropped one by one while the rest
 * stays. The clipboard belongs to the whole application, so a test that pastes fills it first.
 */
#include "common/controls/SubEdit.h"

#include "common/Globals.h"
#include "common/UfApp.h"
#include "support/widgets/PageFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The rows are filled by position, so a field added or moved here shifts the values in the whole
// table below.
struct EditCase {
    const char* name;
    // An empty text here skips SetAllowedChars, which leaves the edit with the filter it was built
    // with.
    QString allowed;
    bool caseSensitive;
    int caseMode;
    bool range;
    // The maximum stands before the minimum, in the order SetRangeCheck takes them. Both are texts
    // because a range may be hexadecimal, such as 0001 to DEEE.
    QString max, min;
    bool decimal;
    bool forceUpper;
    QString start;
    QString typed;
    QString expected;
};

class SubEditTyping : public ::testing::TestWithParam<EditCase> {};

TEST_P(SubEditTyping, TypedKeysGiveTheText) {
    const EditCase& c = GetParam();
    PageFixture fixture;
    CSubEdit edit;
    if (!c.allowed.isEmpty()) {
        edit.SetAllowedChars(c.allowed, c.caseSensitive);
    }
    edit.m_nCaseMode = c.caseMode;
    edit.SetRangeCheck(c.range, c.max, c.min, c.decimal, c.forceUpper);
    edit.setText(c.start);
    // The keys are meant to extend the start text, so the caret has to stand at its end: "12" and
    // the key 3 give "123".
    edit.setCursorPosition(static_cast<int>(c.start.size()));
    // The keys are sent one at a time, so a refused one does not stop those after it: with "AB"
    // allowed case-sensitively, "aBbA" loses a and b and leaves "BA".
    QTest::keyClicks(&edit, c.typed);
    EXPECT_EQ(edit.text(), c.expected) << c.name;
    // What the keys changed counts as typed (a cell or box the user typed in is stored); keys that were all
    // refused leave the edit as it was shown.
    EXPECT_EQ(edit.isModified(), c.expected != c.start) << c.name;
}

// The range is checked on the text a key would produce. With 1 to 999, typing "1000" passes 1, 10
// and 100, and the last 0 is refused because 1000 is too large. In hex, a 0 after DEEE would give
// DEEE0, above the maximum, and a lone 0 is below 0001. The tests are named by index because gtest
// takes just letters, digits and underscores in such names, and the rows' own names hold spaces.
INSTANTIATE_TEST_SUITE_P(Cases, SubEditTyping,
                         ::testing::Values(EditCase{"digits only drop a letter", "0123456789", true, 0, false,
                                                    "", "", true, false, "12", "a3", "123"},
                                           EditCase{"both cases when not case-sensitive", "AB", false, 0,
                                                    false, "", "", true, false, "", "aBbAc", "aBbA"},
                                           EditCase{"only the given case when case-sensitive", "AB", true, 0,
                                                    false, "", "", true, false, "", "aBbA", "BA"},
                                           EditCase{"case mode 1 compares in capitals, inserts as typed",
                                                    "ABC", true, 1, false, "", "", true, false, "", "a", "a"},
                                           EditCase{"force upper shows the capital", "ABC", true, 1, false,
                                                    "", "", false, true, "", "a", "A"},
                                           EditCase{"hex inside the range", "0123456789ABCDEF", false, 0,
                                                    true, "DEEE", "0001", false, true, "", "F", "F"},
                                           EditCase{"hex fifth digit above the maximum", "0123456789ABCDEF",
                                                    false, 0, true, "DEEE", "0001", false, true, "DEEE", "0",
                                                    "DEEE"},
                                           EditCase{"hex zero below the minimum", "0123456789ABCDEF", false,
                                                    0, true, "DEEE", "0001", false, true, "", "0", ""},
                                           EditCase{"decimal range stops at 100", "0123456789", true, 0, true,
                                                    "999", "1", true, false, "", "1000", "100"}),
                         [](const auto& info) { return std::to_string(info.index); });

// Neither Backspace nor Ctrl+A is among the allowed digits, so a filter that looked at each key
// without exception would swallow both.
TEST(SubEdit, BackspaceAlwaysWorksAndCtrlASelectsAll) {
    PageFixture fixture;
    CSubEdit edit;
    edit.SetAllowedChars("0123456789", true);
    edit.setText("123");
    edit.setCursorPosition(3);
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "12");
    QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(edit.selectedText(), "12");
    // An empty list lifts the filter, so the letter refused until now is taken.
    edit.SetAllowedChars("", true);
    // Moving the caret also drops the selection left by Ctrl+A; otherwise the "A" would replace
    // "12" instead of following it.
    edit.setCursorPosition(2);
    QTest::keyClicks(&edit, "A");
    EXPECT_EQ(edit.text(), "12A");
}

// Pasting goes through the same checks as typing: characters, length and range.
TEST(SubEdit, PastedTextIsCheckedLikeTypedText) {
    PageFixture fixture;
    CSubEdit edit;
    edit.SetAllowedChars("0123456789", true);
    // The length counts what passes the filter, not the raw clipboard text: the digits 12345 are
    // cut to 1234, while cutting "1a2b3c4d5" to four characters first would leave just "12".
    edit.setMaxLength(4);
    QApplication::clipboard()->setText("1a2b3c4d5");
    QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit.text(), "1234");

    CSubEdit ranged;
    ranged.SetAllowedChars("0123456789", true);
    ranged.SetRangeCheck(true, "999", "1", true, false);
    QApplication::clipboard()->setText("5000");
    // Text beyond the range is shortened, not refused as a whole: 5, 50 and 500 fit, and the last
    // 0 would make 5000.
    ranged.Paste();
    EXPECT_EQ(ranged.text(), "500");
}

TEST(SubEdit, LosingTheFocusIsReported) {
    PageFixture fixture;
    QWidget window;
    auto* edit = new CSubEdit(&window);
    int lost = 0;
    QObject::connect(edit, &CSubEdit::KillFocus, [&] { ++lost; });
    Ui::Focus(edit);
    Ui::FocusOut(edit);
    EXPECT_EQ(lost, 1);
}

// The right-click menu's Paste filters as typing does, and the menu speaks the user's language.
TEST(SubEdit, ContextMenuPasteIsCheckedLikeTypedText) {
    for (bool chinese : {false, true}) {
        // The fixture is built anew in each round, before the edit, so that the menu texts come
        // from that round's language.
        PageFixture fixture("XR410", chinese);
        CSubEdit edit;
        edit.SetAllowedChars("0123456789", true);
        edit.SetRangeCheck(true, "999", "1", true, false);
        QApplication::clipboard()->setText("4a5b6c7");
        const QStringList shown = Ui::ContextMenu(&edit, Ui::IsPaste);
        EXPECT_EQ(edit.text(), "456");
        // Asserted rather than expected, because the entry at index 4 is read below. Qt's standard
        // edit menu has seven entries apart from its separators, and Paste is the fifth.
        ASSERT_EQ(shown.size(), 7);
        EXPECT_TRUE(shown.contains(CUfApp::GetLangText(97305_txt) + "\t" +
                                   QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)));
        EXPECT_TRUE(shown[4].startsWith(chinese ? QStringLiteral("粘贴") : QStringLiteral("&Paste")));
    }
}

TEST(SubEdit, ContextMenuPasteDoesNothingInAReadOnlyEdit) {
    PageFixture fixture;
    CSubEdit edit;
    edit.setReadOnly(true);
    // Read-only stops the user's changes, not setText, so the start text still gets in.
    edit.setText("12");
    QApplication::clipboard()->setText("34");
    Ui::ContextMenu(&edit, Ui::IsPaste);
    EXPECT_EQ(edit.text(), "12");
}

} // namespace
