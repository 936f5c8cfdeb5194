/*
 * Steps a line edit through a spin and checks the helpers that bring typed text back to a value
 * the spin allows. A spin works either on a numeric range with a step or on a list of texts, and
 * in both cases it starts from the text in its buddy edit. SetBuddy therefore comes before any
 * step, and the edit's text is where the results are read.
 */
#include "common/controls/SubSpin.h"
#include "common/controls/UfAppUi.h"

#include "common/UfApp.h"
#include "support/widgets/PageFixture.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The text is replaced before the step, so the result depends on the given start and not on an
// earlier step.
QString Step(CSubSpin& spin, QLineEdit& edit, const QString& from, int delta) {
    edit.setText(from);
    spin.OnDeltaPos(delta);
    return edit.text();
}

TEST(SubSpin, NumericArrowsStepFromTheTypedValueAndWrap) {
    PageFixture fixture;
    QLineEdit edit;
    CSubSpin spin;
    spin.SetBuddy(&edit);
    ASSERT_EQ(spin.SetNumericRange(0, 10, 0.5), 0);
    EXPECT_EQ(spin.GetDecimals(), 1);
    EXPECT_EQ(Step(spin, edit, "9.5", 1), "10.0");
    // A step past the end wraps even from a value off the grid: 9.8 plus 0.5 exceeds 10 and gives
    // the minimum, not 10. Likewise 0.2 minus 0.5 falls below 0 and gives 10.0.
    EXPECT_EQ(Step(spin, edit, "9.8", 1), "0.0");
    EXPECT_EQ(Step(spin, edit, "0.2", -1), "10.0");
    EXPECT_EQ(Step(spin, edit, "3", -1), "2.5");
    // Text that is no number counts as 0, so one step up gives 0.5.
    EXPECT_EQ(Step(spin, edit, "x", 1), "0.5");
    // The Up and Down keys in the edit step too.
    edit.setText("4.0");
    QTest::keyClick(&edit, Qt::Key_Up);
    EXPECT_EQ(edit.text(), "4.5");
    QTest::keyClick(&edit, Qt::Key_Down);
    QTest::keyClick(&edit, Qt::Key_Down);
    EXPECT_EQ(edit.text(), "3.5");
}

TEST(SubSpin, DecimalsFollowTheStep) {
    EXPECT_EQ(CSubSpin::DecimalsOfStep(0.0125), 4);
    EXPECT_EQ(CSubSpin::DecimalsOfStep(1), 0);
    EXPECT_EQ(CSubSpin::DecimalsOfStep(0.01), 2);
    PageFixture fixture;
    QLineEdit edit;
    CSubSpin spin;
    spin.SetBuddy(&edit);
    spin.SetNumericRange(0, 1, 0.01);
    EXPECT_EQ(Step(spin, edit, "0.29", 1), "0.30"); // 0.29 x 100 is read as 29, not 28
}

TEST(SubSpin, BadRangesAreRefused) {
    CSubSpin spin;
    EXPECT_EQ(spin.SetNumericRange(0, 10, 0), -1);
    EXPECT_FALSE(spin.IsNumeric());
    ASSERT_EQ(spin.SetNumericRange(1, 9, 1), 0);
    // The minimum lies above the maximum. A refused call must leave the earlier range 1 to 9 in
    // force, as the checks after it show.
    EXPECT_EQ(spin.SetNumericRange(5, 1, 1), -1);
    EXPECT_TRUE(spin.IsNumeric());
    EXPECT_EQ(spin.GetMin(), 1);
    EXPECT_EQ(spin.GetMax(), 9);
}

TEST(SubSpin, ListArrowsWalkTheValuesAndWrap) {
    PageFixture fixture;
    QLineEdit edit;
    CSubSpin spin;
    spin.SetBuddy(&edit);
    for (const char* v : {"A", "B", "C"}) {
        spin.AddValue(v);
    }
    EXPECT_EQ(Step(spin, edit, "C", 1), "A");
    // A text outside the list has no position to step from; stepping back from it lands on the
    // last value.
    EXPECT_EQ(Step(spin, edit, "zz", -1), "C");
    EXPECT_EQ(spin.SetValueText("B"), 1);
    EXPECT_EQ(edit.text(), "B");
    // An unknown text is answered with -1 and leaves the edit as it was; a listed one gives its
    // index.
    EXPECT_EQ(spin.SetValueText("nothing"), -1);
    EXPECT_EQ(edit.text(), "B");
}

struct ClampCase {
    double min, max, step;
    QString typed, expected;
};

TEST(ValidateEditBySpin, DecimalValuesAreClampedAndSnappedDownToTheStep) {
    PageFixture fixture;
    const ClampCase cases[] = {
        {0, 10, 0.5, "7.3", "7.0"},   {0, 10, 0.5, "7.2", "7.0"},   {0, 10, 0.5, "12.5", "10.0"},
        {0, 10, 0.5, "abc", "0.0"},   {0, 1, 0.01, "0.29", "0.29"}, {0, 1, 0.01, "0.296", "0.29"},
        {0, 5000, 100, "150", "100"}, {-42, 20, 1, "-50", "-42"},   {0, 10.2, 0.5, "10.1", "10.0"},
        {1, 100, 5, "2", "1"},        {5, 75, 5, "33", "30"},       {5, 75, 5, "74", "70"},
        {5, 75, 5, "99", "75"},       {5, 75, 5, "4", "5"},         {0, 10, 0.5, "1e300", "10.0"},
    };
    for (const ClampCase& c : cases) {
        QLineEdit edit;
        CSubSpin spin;
        spin.SetBuddy(&edit);
        spin.SetNumericRange(c.min, c.max, c.step);
        edit.setText(c.typed);
        CUfAppUi::ValidateEditBySpin(&edit, &spin, 0);
        EXPECT_EQ(edit.text(), c.expected) << c.typed.toStdString() << " in " << c.min << ".." << c.max;
    }
}

// Steps are multiples of 5 counted from zero, not from the minimum: 7 becomes 5, where counting
// from 1 would give 6. The minimum 1 is no multiple, yet it stays.
TEST(ValidateEditBySpin, IntegerClampKeepsTheRangeEnds) {
    const std::pair<QString, QString> cases[] = {
        {"7", "5"}, {"0", "1"}, {"101", "100"}, {"1", "1"}, {"100", "100"}};
    for (const auto& [typed, expected] : cases) {
        QLineEdit edit(typed);
        CUfAppUi::ClampEditInt(&edit, 1, 100, 5);
        EXPECT_EQ(edit.text(), expected) << typed.toStdString();
    }
}

// A listed text stays in each mode tried. For an unlisted one, modes 0 and 2 give the first entry,
// "Off", while mode 1 picks a number: 3 goes up to 5, 007 lies above the list and gives its last
// value, and an empty text gives 1. Spaces around a number do not matter in mode 1.
TEST(ValidateEditBySpin, ListValuesSnapByMode) {
    PageFixture fixture;
    struct ListCase {
        QString typed;
        int mode;
        QString expected;
    } const cases[] = {
        {"007", 0, "Off"}, {"007", 1, "5"}, {"007", 2, "Off"}, {"3", 1, "5"},   {"3", 2, "Off"},
        {"Off", 2, "Off"}, {"2", 0, "2"},   {"2", 2, "2"},     {" 2 ", 1, "2"}, {"", 1, "1"},
    };
    for (const ListCase& c : cases) {
        QLineEdit edit;
        CSubSpin spin;
        spin.SetBuddy(&edit);
        for (const char* v : {"Off", "1", "2", "5"}) {
            spin.AddValue(v);
        }
        edit.setText(c.typed);
        CUfAppUi::ValidateEditBySpin(&edit, &spin, c.mode);
        EXPECT_EQ(edit.text(), c.expected) << "'" << c.typed.toStdString() << "' mode " << c.mode;
    }
}

} // namespace
