/*
 * Builds the page from the kSpans table and moves the numbers between its edits and the image. The
 * constructor makes one edit and one spin per row, with ids counted from the row's index, and
 * loading and saving walk the same rows and find the edits by those ids. PageRules loads after the
 * page is loaded and stores while it is saved. The texts kept in m_loaded link the two: saving
 * writes only the edits whose text differs from them. The Comp_Flag check box is outside the table
 * and uses an ordinary field binding.
 */
#include "pages/digital/T3TimerView.h"

#include "codeplug/areas/T3Timers.h"
#include "common/Globals.h"
#include "common/controls/SpanEdit.h"
#include "common/controls/SpanSpin.h"
#include "ui/PageForm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using T = T3_TIMER_INFO;

// The first three values index the row counters in the constructor, so kHidden must stay last;
// hidden rows never reach a counter.
enum Place { kTimersLeft, kTimersRight, kConstants, kHidden };

// One parameter: its bytes, its range, step and typed characters in the units shown, the factor from shown to
// stored, the stored value of "Infinity" (0 for none), tenths shown with one decimal place.
struct Span {
    const char* label;
    FieldAt at;
    int min, max, step, factor, chars;
    int infinity;
    bool tenths;
    Place place;
};

// The index of a row sets its control ids: the 30 rows give edits 2001 to 2030 and spins 2101 to
// 2130. Inserting or moving a row shifts the ids after it, and more than 49 rows would run into
// kCompFlag at 2050. "Infinity" is one stored step above the maximum: T_PACKET_TIMER ends at 150,
// stored as 30, and 31 stands for "Infinity".
const Span kSpans[] = {
    {"Trand_TC(s)", VORL_FIELD(T, trandTc), 2, 60, 1, 1, 2, 0, false, kTimersLeft},
    {"T_Nosig(s)", VORL_FIELD(T, tNosig), 1, 15, 1, 1, 2, 0, false, kTimersLeft},
    {"T_EMERG_TIMER(s)", VORL_FIELD(T, tEmergTimer), 30, 15300, 30, 30, 5, 511, false, kHidden},
    {"T_PACKET_TIMER(s)", VORL_FIELD(T, tPacketTimer), 5, 150, 5, 5, 3, 31, false, kTimersLeft},
    {"T_MS-MS_TIMER(s)", VORL_FIELD(T, tMsMsTimer), 10, 40940, 10, 10, 5, 4095, false, kHidden},
    {"T_MS-LINE_TIMER(s)", VORL_FIELD(T, tMsLineTimer), 10, 40940, 10, 10, 5, 4095, false, kHidden},
    {"TP_Timer(s)", VORL_FIELD(T, tpTimer), 4, 60, 1, 1, 2, 0, false, kTimersLeft},
    {"TNP_Timer(s)", VORL_FIELD(T, tnpTimer), 2, 20, 1, 1, 2, 0, false, kTimersLeft},
    {"T_Awake(s)", VORL_FIELD(T, tAwake), 1, 600, 1, 1, 3, 0, true, kTimersLeft},
    {"TV_Hangtime(s)", VORL_FIELD(T, tvHangtime), 1, 60, 1, 1, 2, 0, false, kTimersRight},
    {"TV_Item(s)", VORL_FIELD(T, tvItem), 10, 60, 1, 1, 2, 0, false, kHidden},
    {"TV_Inactive(s)", VORL_FIELD(T, tvInactive), 0, 20, 1, 1, 2, 0, false, kTimersRight},
    {"TD_Inactive(s)", VORL_FIELD(T, tdInactive), 0, 20, 1, 1, 2, 0, false, kTimersRight},
    {"TD_Item(s)", VORL_FIELD(T, tdItem), 1, 60, 1, 1, 2, 0, false, kTimersRight},
    {"T_Pending(s)", VORL_FIELD(T, tPending), 2, 60, 1, 1, 2, 0, false, kTimersRight},
    {"T_dereg(s)", VORL_FIELD(T, tDereg), 2, 20, 1, 1, 2, 0, true, kTimersRight},
    {"T_BS_Inactive(s)", VORL_FIELD(T, tBsInactive), 1, 300, 1, 1, 3, 0, false, kTimersRight},
    {"T_DENREG", VORL_FIELD(T, tDenreg), 0, 1000, 1, 1, 5, 0, false, kTimersRight},
    {"TD_HandTime(s)", VORL_FIELD(T, tdHandTime), 1, 60, 1, 1, 2, 0, false, kTimersLeft},
    {"T_AnswerCall(s)", VORL_FIELD(T, tAnswerCall), 2, 60, 1, 1, 2, 0, false, kTimersLeft},
    {"NDefault_NW", VORL_FIELD(T, nDefaultNw), 1, 10, 1, 1, 2, 0, false, kConstants},
    {"NRand_NR", VORL_FIELD(T, nRandNr), 1, 10, 1, 1, 2, 0, false, kConstants},
    {"NRand_NE", VORL_FIELD(T, nRandNe), 1, 10, 1, 1, 2, 0, false, kConstants},
    {"N_Maint", VORL_FIELD(T, nMaint), 1, 10, 1, 1, 2, 0, false, kConstants},
    {"Nmax_Ch", VORL_FIELD(T, nmaxCh), 1, 500, 1, 1, 3, 0, false, kConstants},
    {"Low_Comp_Ch", VORL_FIELD(T, lowCompCh), 1, 4095, 1, 1, 4, 0, false, kHidden},
    {"High_Comp_Ch", VORL_FIELD(T, highCompCh), 1, 4095, 1, 1, 4, 0, false, kHidden},
    {"NSYSerr", VORL_FIELD(T, nSysErr), 1, 3, 1, 1, 1, 0, false, kConstants},
    {"DMRLA", VORL_FIELD(T, dmrla), 0, 10, 1, 1, 2, 0, false, kConstants},
    {"VOTE_BLK", VORL_FIELD(T, voteBlk), 2, 10, 1, 1, 2, 0, false, kConstants},
};
constexpr int kSpanCount = static_cast<int>(std::size(kSpans));
const QString kInfinity = QStringLiteral("Infinity");

} // namespace

CT3TimerView::CT3TimerView() : CFieldPage(7101_txt, 0, {T3_TIMER_SETTINGS}) { // no help topic
    // Sized before any load, since LoadFromImage assigns by index.
    m_loaded.resize(static_cast<size_t>(kSpanCount));
    CPageForm form(this);
    auto* groups = new QHBoxLayout;
    QGroupBox* boxes[2] = {new QGroupBox(this), new QGroupBox(QStringLiteral("Constants"), this)};
    boxes[0]->setObjectName(QStringLiteral("1907"));
    QGridLayout* grids[2] = {new QGridLayout(boxes[0]), new QGridLayout(boxes[1])};
    // The next free grid row for each visible place. The left and right timers share one grid but
    // count their rows separately.
    int rows[3] = {0, 0, 0};
    for (int i = 0; i < kSpanCount; ++i) {
        const Span& s = kSpans[i];
        auto* edit = new CSpanEdit(this);
        edit->setObjectName(QString::number(kFirstEdit + i));
        edit->SetRange(s.min, s.max, s.chars, s.step, true);
        if (s.infinity) {
            // The special value is given in shown units: for T_PACKET_TIMER 31 * 5 = 155, just
            // past its maximum of 150.
            edit->SetSpecialValue(s.infinity * s.factor, kInfinity);
        }
        auto* spin = new CSpanSpin(edit, this);
        spin->setObjectName(QString::number(kFirstEdit + i + kSpin));
        // Hidden parameters still get their controls, so that the ids stay in step with the table
        // and the load and save loops need no exception. As nobody can type into them, their text
        // stays as loaded and their bytes are not written.
        if (s.place == kHidden) {
            for (QWidget* w : {static_cast<QWidget*>(edit), static_cast<QWidget*>(spin)}) {
                w->hide();
                w->setEnabled(false);
            }
            continue;
        }
        QGridLayout* grid = grids[s.place == kConstants ? 1 : 0];
        // Each parameter takes three columns for label, edit and spin, so the right half starts at
        // column 3.
        const int column = s.place == kTimersRight ? 3 : 0;
        const int row = rows[s.place]++;
        grid->addWidget(new QLabel(QString::fromLatin1(s.label), this), row, column);
        grid->addWidget(edit, row, column + 1);
        grid->addWidget(spin, row, column + 2);
    }
    auto* flag = new QCheckBox(QStringLiteral("Comp_Flag"), this);
    flag->setObjectName(QString::number(kCompFlag));
    grids[1]->addWidget(flag, rows[kConstants], 0, 1, 3);
    grids[0]->setColumnMinimumWidth(2, 24); // room between the two columns
    for (QGridLayout* g : grids) {
        // An empty row below the last one takes the spare height, which keeps the parameters
        // together at the top.
        g->setRowStretch(g->rowCount(), 1);
    }
    groups->addWidget(boxes[0], 2);
    groups->addWidget(boxes[1], 1);
    static_cast<QVBoxLayout*>(layout())->addLayout(groups);
    form.Caption(1907, 7101_txt);
    AddRow(Bind::Check(VORL_FIELD(T, compFlag)).On(kCompFlag));
    form.Buttons();
}

// Finds hidden parameters too; a label that is not in the table gives nullptr, which the caller
// must check.
CSpanEdit* CT3TimerView::Edit(const QString& label) const {
    for (int i = 0; i < kSpanCount; ++i) {
        if (label == QLatin1String(kSpans[i].label)) {
            return Ctrl<CSpanEdit>(kFirstEdit + i);
        }
    }
    return nullptr;
}

void CT3TimerView::PageRules(PageStep step) {
    if (step == PageStep::Loaded) {
        LoadFromImage();
    } else if (step == PageStep::Saving) {
        SaveToImage();
    }
}

void CT3TimerView::LoadFromImage() {
    for (int i = 0; i < kSpanCount; ++i) {
        const Span& s = kSpans[i];
        auto* edit = Ctrl<CSpanEdit>(kFirstEdit + i);
        const auto stored = static_cast<int>(FieldBinding::Read(s.at));
        // Tenths are handed over as stored, so 25 shows as 2.5. Other values are multiplied by
        // their factor: a stored 30 of T_PACKET_TIMER shows as 150.
        if (s.tenths) {
            edit->SetTenthsValue(stored, false);
        } else {
            edit->SetValue(stored * s.factor, s.infinity != 0);
        }
        // Read back from the edit rather than built from the stored number, so the comparison at
        // saving meets exactly the text the edit displays.
        m_loaded[static_cast<size_t>(i)] = edit->text();
    }
}

void CT3TimerView::SaveToImage() {
    for (int i = 0; i < kSpanCount; ++i) {
        const Span& s = kSpans[i];
        auto* edit = Ctrl<CSpanEdit>(kFirstEdit + i);
        if (edit->text() == m_loaded[static_cast<size_t>(i)]) {
            continue; // as loaded: the stored value stays, even one outside the range
        }
        // Step(0) moves nothing and gives the edit's number in shown units. Dividing by the factor
        // reverses the load: 150 / 5 stores 30, and the "Infinity" value 155 / 5 stores 31.
        const int shown = edit->Step(0);
        FieldBinding::Write(s.at, s.tenths ? shown : shown / s.factor);
        // Taken after Step(0), so a second save without further typing finds no difference and
        // writes nothing.
        m_loaded[static_cast<size_t>(i)] = edit->text();
    }
}
