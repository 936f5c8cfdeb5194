/*
 * Builds the timer page from a table of bound spin edits plus two combos for CLIM and CLIME. The
 * constructor creates the controls, and PageRules adds label texts and list items once, at Init.
 * Values are carried by the bindings, so the later steps need no code.
 */
#include "pages/mpt/MptSetTimerFrm.h"

#include "codeplug/areas/MptRecords.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "ui/PageForm.h"

#include <QComboBox>
#include <QLabel>

namespace {

using R = MPT_TIMER_INFO;

// A row ties a record field to its label, edit and spin ids and to the limits passed to
// Bind::Number.
struct Timer {
    const char* name;
    FieldAt at;
    int label, edit, spin;
    int min, max, step;
};

// clang-format off
const Timer kTimers[] = {
    {"TC", VORL_FIELD(R, tc), 3469, 3471, 3470, 10, 120, 10},
    {"TJ", VORL_FIELD(R, tj), 3472, 3473, 3474, 10, 60, 10},
    {"TN", VORL_FIELD(R, tn), 3475, 3476, 3477, 1, 10, 1},
    {"TS", VORL_FIELD(R, ts), 3478, 3479, 3480, 1, 250, 1},
    {"TT", VORL_FIELD(R, tt), 3481, 3482, 3483, 10, 60, 10},
    {"TA", VORL_FIELD(R, ta), 3484, 3485, 3486, 10, 120, 10},
    {"TB", VORL_FIELD(R, tb), 3487, 3488, 3489, 1, 60, 1},
    {"TP", VORL_FIELD(R, tp), 3490, 3491, 3492, 1, 60, 1},
    {"TW", VORL_FIELD(R, tw), 3493, 3494, 3495, 10, 120, 10},
    {"TI", VORL_FIELD(R, ti), 3496, 3497, 3498, 1, 60, 1},
};
// clang-format on

constexpr int kClimLabel = 3499;
constexpr int kClimeLabel = 3502;
// Counts item 0 as well, so the last index is 253.
constexpr int kClimItems = 254;

// Item 0 is a word of its own; items 1..9 show the numbers 5..13, the others their own index.
void FillClimList(QComboBox* list) {
    list->clear();
    list->addItem(CUfApp::GetLangText(7102_txt), 0);
    for (int i = 1; i < kClimItems; ++i) {
        // Index 1 shows 5, 9 shows 13 and 10 shows 10. The numbers 10 to 13 thus occur twice, with
        // a different text after them.
        const int shown = i < 10 ? i + 4 : i;
        list->addItem(
            QStringLiteral("%1%2").arg(shown).arg(CUfApp::GetLangText(i < 10 ? 7104_txt : 7103_txt)), i);
    }
}

} // namespace

CMptSetTimerFrm::CMptSetTimerFrm() : CFieldPage(7101_txt, 0, {MPT_TIMER_SETTINGS}) {
    CPageForm form(this);
    form.Group(0);
    for (const Timer& t : kTimers) {
        form.SpinEdit(t.edit, t.spin, t.label, 0, Bind::Number(t.at, t.min, t.max, t.step))
            .Chars(QStringLiteral("0123456789"), 3);
    }
    // Bound by index, so the order built in FillClimList decides what a stored value means.
    form.Combo(kClim, kClimLabel, 0, Bind::Index(VORL_FIELD(R, clim)));
    form.Combo(kClime, kClimeLabel, 0, Bind::Index(VORL_FIELD(R, clime)));
    form.Buttons(kClose);
}

void CMptSetTimerFrm::PageRules(PageStep step) {
    if (step != PageStep::Init) {
        return;
    }
    for (const Timer& t : kTimers) {
        // The names stay untranslated; the text added after them comes from the language table.
        Ctrl<QLabel>(t.label)->setText(QString::fromLatin1(t.name) + CUfApp::GetLangText(7105_txt));
    }
    Ctrl<QLabel>(kClimLabel)->setText(QStringLiteral("CLIM"));
    Ctrl<QLabel>(kClimeLabel)->setText(QStringLiteral("CLIME"));
    FillClimList(Ctrl<QComboBox>(kClim));
    FillClimList(Ctrl<QComboBox>(kClime));
}
