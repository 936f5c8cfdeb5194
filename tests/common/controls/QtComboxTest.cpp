#include "common/controls/QtCombox.h"
#include "common/controls/UfAppUi.h"

#include "common/Globals.h"
#include "common/UfApp.h"
#include "support/widgets/PageFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A tone box in a window, filled as the channel pages fill it.
struct ToneBox {
    QString seenByOwner; // outlives the window, whose box may lose the focus as the window goes
    QWidget window;
    CQtCombox* combo;
    ToneBox() {
        combo = new CQtCombox(&window);
        combo->setObjectName("1054");
        CUfAppUi::FillToneCombo(combo, 9);
        combo->setEditText(QString());
        QObject::connect(combo, &CQtCombox::KillFocus, [this] { seenByOwner = combo->currentText(); });
        window.resize(200, 60);
    }
    QString TypeThenLeave(const QString& keys) {
        Ui::Type(combo, keys);
        Ui::FocusOut(combo);
        return combo->currentText();
    }
    QString Typed(const QString& keys) {
        Ui::Type(combo, keys);
        return combo->currentText();
    }
};

TEST(QtCombox, FillsTheToneListOfMode9) {
    PageFixture fixture;
    ToneBox box;
    ASSERT_EQ(box.combo->count(), 218);
    EXPECT_EQ(box.combo->itemText(0), CUfApp::GetLangText(90025_txt));
    EXPECT_EQ(box.combo->itemText(1), "67.0");
    EXPECT_EQ(box.combo->itemText(51), "254.1");
    EXPECT_EQ(box.combo->itemText(52), "D023N");
    EXPECT_EQ(box.combo->itemText(217), "D754I");
}

TEST(QtCombox, TypedTonesAreCheckedAndCompletedOnFocusLoss) {
    PageFixture fixture;
    struct Case {
        const char* keys;
        const char* whileTyping;
        const char* afterLeaving;
    } const cases[] = {
        {"d023", "D023", "D023N"},  {"d8", "D", "D000N"},    {"D0N", "D0N", "D000N"},
        {"D23", "D23", "D230N"},    {"D5I", "D5I", "D500I"}, {"300", "300", "254.1"},
        {"5", "5", "67.0"},         {"88", "88", "88.0"},    {"100.34", "100.3", "100.3"},
        {"1.2.3", "1.2.3", "67.0"}, {"67A", "67", "67.0"},   {"0", "", nullptr},
        {".5", "5", "67.0"},
    };
    for (const Case& c : cases) {
        ToneBox box;
        EXPECT_EQ(box.Typed(c.keys), c.whileTyping) << c.keys;
        Ui::FocusOut(box.combo);
        if (c.afterLeaving) {
            EXPECT_EQ(box.combo->currentText(), c.afterLeaving) << c.keys;
            EXPECT_EQ(box.seenByOwner, c.afterLeaving) << "the owner sees the completed text: " << c.keys;
        }
    }
}

TEST(QtCombox, TheCaretReturnsBeforeARefusedCharacter) {
    PageFixture fixture;
    ToneBox box;
    box.Typed("D8");
    EXPECT_EQ(box.combo->lineEdit()->cursorPosition(), 1);
}

TEST(QtCombox, ABoxEmptiedByTheUserSelectsTheNoToneEntry) {
    PageFixture fixture;
    ToneBox box;
    box.combo->ShowText(QStringLiteral("71.9"));
    Ui::Focus(box.combo);
    box.combo->lineEdit()->selectAll();
    QTest::keyClick(box.combo->lineEdit(), Qt::Key_Delete);
    Ui::FocusOut(box.combo);
    EXPECT_EQ(box.combo->currentIndex(), 0);
    EXPECT_EQ(box.combo->currentText(), CUfApp::GetLangText(90025_txt));
    Ui::Focus(box.combo);
    Ui::FocusOut(box.combo);
    EXPECT_EQ(box.combo->currentText(), CUfApp::GetLangText(90025_txt));
}

// A stored tone the owner shows stays as it is while the focus only passes through the box, whatever it
// holds (a text the box cannot read, a tone outside its list, a DCS code it would pad); the box counts as
// changed, and completes its text, once the user types into it or chooses an item.
TEST(QtCombox, AShownToneStaysUntilTheUserChangesIt) {
    PageFixture fixture;
    for (const char* stored : {"AB", "300.0", "D8", "x7", "D23"}) {
        SCOPED_TRACE(stored);
        ToneBox box;
        box.combo->ShowText(QString::fromLatin1(stored));
        Ui::Focus(box.combo);
        QTest::keyClick(box.combo->lineEdit(), Qt::Key_Tab);
        Ui::FocusOut(box.combo);
        EXPECT_EQ(box.combo->currentText(), stored);
        EXPECT_EQ(box.seenByOwner, stored);
        EXPECT_FALSE(box.combo->UserChanged());
    }
    ToneBox box;
    box.combo->ShowText(QStringLiteral("AB"));
    Ui::Focus(box.combo);
    box.combo->lineEdit()->selectAll();
    QTest::keyClicks(box.combo->lineEdit(), "88");
    EXPECT_TRUE(box.combo->UserChanged());
    Ui::FocusOut(box.combo);
    EXPECT_EQ(box.combo->currentText(), "88.0");

    box.combo->ShowText(QStringLiteral("88.5"));
    EXPECT_EQ(box.combo->currentIndex(), box.combo->findText("88.5")); // a listed tone is its item
    EXPECT_FALSE(box.combo->UserChanged());
    Ui::Focus(box.combo);
    QTest::keyClick(box.combo, Qt::Key_Down); // the next item, chosen by its key
    EXPECT_TRUE(box.combo->UserChanged());
    EXPECT_EQ(box.combo->currentText(), "91.5");
}

TEST(QtCombox, PastedTextIsCheckedLikeTypedText) {
    PageFixture fixture;
    ToneBox box;
    QApplication::clipboard()->setText("d0x93");
    Ui::Focus(box.combo);
    QTest::keyClick(box.combo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box.combo->currentText(), "D03");
    EXPECT_EQ(box.TypeThenLeave(""), "D030N");
}

TEST(QtCombox, ContextMenuPasteIsCheckedLikeTypedText) {
    PageFixture fixture;
    ToneBox box;
    QApplication::clipboard()->setText("d0x93");
    EXPECT_FALSE(Ui::ContextMenu(box.combo->lineEdit(), Ui::IsPaste).isEmpty());
    // "x" and "9" were refused; leaving the box completes the rest.
    EXPECT_EQ(box.TypeThenLeave(""), "D030N");
}

} // namespace
