/*
 * Builds the counter page from one table: a row supplies the record field, control ids and limits
 * of a counter. The constructor turns the rows into bound spin edits, and PageRules writes their
 * names at Init. With the fields bound, no load or save code is needed here.
 */
#include "pages/mpt/MptSetCounterFrm.h"

#include "codeplug/areas/MptRecords.h"
#include "common/Globals.h"
#include "ui/PageForm.h"

#include <QLabel>

namespace {

using R = MPT_COUNTER_INFO;

// The name is shown as it stands, without a language lookup; min, max and step go to Bind::Number.
struct Counter {
    const char* name;
    FieldAt at;
    int label, edit, spin;
    int min, max, step;
};

// NT counts in steps of 103; its byte holds 103 and 206 only.
// clang-format off
const Counter kCounters[] = {
    {"NC1", VORL_FIELD(R, nc1), 3501, 3503, 3502, 1, 255, 1},
    {"NC2", VORL_FIELD(R, nc2), 3504, 3505, 3506, 1, 255, 1},
    {"NV", VORL_FIELD(R, nv), 3507, 3508, 3509, 1, 255, 1},
    {"NX1", VORL_FIELD(R, nx1), 3510, 3511, 3512, 1, 250, 1},
    {"NX2", VORL_FIELD(R, nx2), 3513, 3514, 3515, 1, 255, 1},
    {"NZ1", VORL_FIELD(R, nz1), 3516, 3517, 3518, 1, 255, 1},
    {"NZ2", VORL_FIELD(R, nz2), 3519, 3520, 3521, 1, 255, 1},
    {"NT", VORL_FIELD(R, nt), 3522, 3523, 3524, 103, 206, 103},
    {"NW", VORL_FIELD(R, nw), 3525, 3526, 3527, 1, 15, 1},
    {"NI", VORL_FIELD(R, ni), 3528, 3529, 3530, 1, 60, 1},
    {"NE", VORL_FIELD(R, ne), 3531, 3532, 3533, 1, 60, 1},
    {"NR", VORL_FIELD(R, nr), 3534, 3535, 3536, 1, 60, 1},
    {"ND1", VORL_FIELD(R, nd1), 3537, 3538, 3539, 1, 5, 1},
    {"ND2", VORL_FIELD(R, nd2), 3540, 3541, 3542, 1, 5, 1},
    {"NPON", VORL_FIELD(R, npon), 3543, 3544, 3545, 1, 5, 1},
    {"NPOFF", VORL_FIELD(R, npoff), 3546, 3547, 3548, 1, 5, 1},
};
// clang-format on

constexpr int kFirstGroupSize = 5; // NC1, NC2, NV, NX1, NX2

} // namespace

CMptSetCounterFrm::CMptSetCounterFrm() : CFieldPage(7151_txt, 0, {MPT_COUNTER_SETTINGS}) {
    CPageForm form(this);
    int n = 0;
    for (const Counter& c : kCounters) {
        // The groups follow the table order: the first opens before NC1, the second before NZ1 at
        // index 5. Moving rows across that border changes their group.
        if (n == 0) {
            form.Group(3549, 7152_txt);
        } else if (n == kFirstGroupSize) {
            form.Group(3550, 7153_txt);
        }
        // The caption id is 0 because PageRules sets the label text from the table.
        form.SpinEdit(c.edit, c.spin, c.label, 0, Bind::Number(c.at, c.min, c.max, c.step))
            .Chars(QStringLiteral("0123456789"), 4);
        ++n;
    }
    form.Buttons(kClose);
}

void CMptSetCounterFrm::PageRules(PageStep step) {
    if (step != PageStep::Init) {
        return;
    }
    for (const Counter& c : kCounters) {
        Ctrl<QLabel>(c.label)->setText(QString::fromLatin1(c.name));
    }
}
