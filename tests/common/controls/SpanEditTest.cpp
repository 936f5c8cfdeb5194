// The span edit as a user meets it: steps from its spin wrapping through the special entry, typed values
// brought onto the step grid and into the range when the edit is left, and the characters it takes.
#include "common/controls/SpanEdit.h"
#include "common/controls/SpanSpin.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A window with the edit, its spin and a second edit to move the focus to.
struct SpanWindow {
    SpanWindow(int min, int max, int chars, int step, int special, bool tenths) {
        auto* layout = new QVBoxLayout(&window);
        edit = new CSpanEdit(&window);
        edit->SetRange(min, max, chars, step, true);
        if (special) {
            edit->SetSpecialValue(special, QStringLiteral("Infinity"));
        }
        if (tenths) {
            edit->SetTenthsValue(min, false);
        } else {
            edit->SetValue(min, special != 0);
        }
        spin = new CSpanSpin(edit, &window);
        other = new QLineEdit(&window);
        layout->addWidget(edit);
        layout->addWidget(spin);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
    }
    // Types the text over the edit's text and leaves the edit.
    QString TypeAndLeave(const QString& text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        other->setFocus();
        return edit->text();
    }
    // The texts shown after each spin step.
    std::vector<QString> Steps(const QString& start, std::initializer_list<int> deltas) {
        edit->setText(start);
        std::vector<QString> shown;
        for (int d : deltas) {
            spin->OnDeltaPos(d);
            shown.push_back(edit->text());
        }
        return shown;
    }

    QWidget window;
    CSpanEdit* edit;
    CSpanSpin* spin;
    QLineEdit* other;
};

using Texts = std::vector<QString>;

} // namespace

TEST(SpanEdit, StepsWrapThroughTheSpecialEntry) {
    SpanWindow packet(5, 150, 3, 5, 155, false); // T_PACKET_TIMER: 5..150 in fives, "Infinity"
    EXPECT_EQ(packet.Steps("150", {+1, +1, +1}), (Texts{"Infinity", "5", "10"}));
    EXPECT_EQ(packet.Steps("5", {-1, -1, -1}), (Texts{"Infinity", "150", "145"}));
    EXPECT_EQ(packet.Steps("17", {+1, -1}), (Texts{"20", "15"}));

    SpanWindow plain(2, 60, 2, 1, 0, false); // no special entry: the ends meet
    EXPECT_EQ(plain.Steps("60", {+1}), (Texts{"2"}));
    EXPECT_EQ(plain.Steps("2", {-1}), (Texts{"60"}));

    SpanWindow dereg(2, 20, 2, 1, 0, true); // T_dereg: 0.2..2.0 in tenths
    EXPECT_EQ(dereg.Steps("2.0", {+1, +1}), (Texts{"0.2", "0.3"}));
    EXPECT_EQ(dereg.Steps("0.2", {-1}), (Texts{"2.0"}));
    SpanWindow awake(1, 600, 3, 1, 0, true); // T_Awake: 0.1..60.0
    EXPECT_EQ(awake.Steps("60.0", {+1}), (Texts{"0.1"}));
}

TEST(SpanEdit, LeavingTheEditBringsTheTypedValueOntoTheGridAndIntoTheRange) {
    struct Case {
        int min, max, chars, step, special;
        bool tenths;
        QString typed, shown;
    };
    for (const Case& c : std::vector<Case>{
             {5, 150, 3, 5, 155, false, "17", "15"},
             {5, 150, 3, 5, 155, false, "999", "150"},
             {5, 150, 3, 5, 155, false, "", "Infinity"},
             {5, 150, 3, 5, 155, false, "0", "5"},
             {2, 60, 2, 1, 0, false, "", "2"},
             {2, 60, 2, 1, 0, false, "7x.", "7"}, // letters and "." are not taken
             {2, 20, 2, 1, 0, true, ".5", "0.5"},
             {2, 20, 2, 1, 0, true, "9", "2.0"},
             {1, 600, 3, 1, 0, true, "60", "60.0"},
             {1, 600, 3, 1, 0, true, "1..5", "1.5"}, // a second point is not taken
         }) {
        SCOPED_TRACE(c.typed.toStdString());
        SpanWindow w(c.min, c.max, c.chars, c.step, c.special, c.tenths);
        EXPECT_EQ(w.TypeAndLeave(c.typed), c.shown);
    }
}

// Enter and Escape normalise what was typed at once; with nothing typed they keep a stored value outside the
// range as it is shown, as a focus alone does.
TEST(SpanEdit, EnterAndEscapeNormaliseWhatWasTypedAndAFocusAloneChangesNothing) {
    SpanWindow w(5, 150, 3, 5, 155, false);
    w.edit->SetValue(0, true); // a stored value outside the range is shown as it is
    w.edit->setFocus();
    w.other->setFocus();
    EXPECT_EQ(w.edit->text(), "0");
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        w.edit->SetValue(0, true);
        w.edit->setFocus();
        QTest::keyClick(w.edit, key);
        EXPECT_EQ(w.edit->text(), "0") << "nothing typed";
        w.edit->setFocus();
        QTest::keyClick(w.edit, key);
        w.other->setFocus();
        EXPECT_EQ(w.edit->text(), "0") << "nothing typed, then left";
        w.edit->setFocus();
        w.edit->selectAll();
        QTest::keyClicks(w.edit, "33");
        QTest::keyClick(w.edit, key);
        EXPECT_EQ(w.edit->text(), "30");
    }
}
