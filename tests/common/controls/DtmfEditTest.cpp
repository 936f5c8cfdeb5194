/*
 * Feeds the DTMF edit by typed keys, by setText, by a keyboard paste and by the context menu, and
 * compares the text that is left. m_nMode picks the grammar, so it is set before any text arrives.
 * Typed and pasted characters are sifted one by one, while text set by code is checked here once
 * the focus has left.
 */
#include "common/controls/DtmfEdit.h"

#include "support/widgets/PageFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// digits counts a bracketed group once: 12(A3)R is 1, 2, (A3) and R, so 4.
struct Case {
    int mode;
    const char* keys;
    const char* expected;
    int digits;
};

TEST(DtmfEdit, TypedSequencesFollowTheModesGrammar) {
    PageFixture fixture;
    // A key that does not fit at its place is dropped and the rest goes on. Mode 1 turns r into R,
    // mode 4 keeps a and A as typed, and the seventeenth digit is refused.
    const Case cases[] = {
        {1, "12(A3)R", "12(A3)R", 4},
        {1, "12r", "12R", 3},
        {1, "(B", "(", 1},
        {1, "(A9", "(A", 1},
        {2, "(T3)", "(T", 1},
        {2, "1G", "1", 1},
        {0, "1a*#5E!", "1a*#5", 2},
        {4, "12aAb!", "12aA", 4},
        {3, "12GR(", "12GR", 4},
        {1, "12345678901234567", "1234567890123456", 16},
    };
    for (const Case& c : cases) {
        CDtmfEdit edit;
        edit.m_nMode = c.mode;
        QTest::keyClicks(&edit, c.keys);
        EXPECT_EQ(edit.text(), c.expected) << "mode " << c.mode << " keys " << c.keys;
        EXPECT_EQ(edit.GetDigitCount(), c.digits) << c.keys;
    }
}

TEST(DtmfEdit, FocusLossCutsAnIllFormedSequence) {
    PageFixture fixture;
    // The cut falls where the ill-formed part begins: 12(A3 has an unclosed group and keeps 12,
    // while A1)23 is wrong from its first character and keeps nothing.
    const struct {
        int mode;
        const char* text;
        const char* expected;
    } cases[] = {
        {1, "12(A3", "12"},
        {1, "1$2", "1"},
        {1, "A1)23", ""},
        {0, "1$2", "1$2"},
        {4, "12345678901234567890", "1234567890123456"},
        {2, "1(T1)2", "1(T1)2"},
    };
    for (const auto& c : cases) {
        QWidget window;
        auto* edit = new CDtmfEdit(&window);
        edit->m_nMode = c.mode;
        edit->setText(c.text);
        QString seenByOwner;
        // The owner reads the text in this signal, so the cut has to be done before it is raised.
        QObject::connect(edit, &CDtmfEdit::KillFocus, [&] { seenByOwner = edit->text(); });
        Ui::Focus(edit);
        Ui::FocusOut(edit);
        EXPECT_EQ(edit->text(), c.expected) << c.text;
        EXPECT_EQ(seenByOwner, c.expected) << c.text;
    }
}

TEST(DtmfEdit, DigitCountAndPaste) {
    PageFixture fixture;
    CDtmfEdit edit;
    edit.setText("(A1)(S2)5");
    for (int mode : {0, 1, 2, 3, 4}) {
        edit.m_nMode = mode;
        EXPECT_EQ(edit.GetDigitCount(), 3);
    }
    CDtmfEdit pasted;
    pasted.m_nMode = 1;
    // a becomes A and x is dropped; in the second group 9 is refused, then the bracket, as no
    // digit stands before it, and 3 is taken, which leaves that group open.
    QApplication::clipboard()->setText("1(a2)x(A9)3");
    QTest::keyClick(&pasted, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(pasted.text(), "1(A2)(A3");
}

TEST(DtmfEdit, ContextMenuPasteIsCheckedLikeTypedText) {
    PageFixture fixture;
    // The closing bracket added to the first text now completes the second group.
    const struct {
        int mode;
        QString pasted, expected;
    } cases[] = {{1, "1(a2)x(A9)3)", "1(A2)(A3)"}, {0, "1x2a*#", "12a*#"}};
    for (const auto& c : cases) {
        CDtmfEdit edit;
        edit.m_nMode = c.mode;
        QApplication::clipboard()->setText(c.pasted);
        EXPECT_FALSE(Ui::ContextMenu(&edit, Ui::IsPaste).isEmpty());
        EXPECT_EQ(edit.text(), c.expected) << c.mode;
    }
}

} // namespace
