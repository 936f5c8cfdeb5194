/*
 * Presents one PDT system record as a form, with plain numbers and choices bound directly to its
 * members. The two call times, the two switch bytes and the up/down key byte do not fit such a
 * binding, so LoadIrregular and SaveIrregular carry them between record and controls. The switch
 * tables decide which group a bit's box appears in, while the load and save loops go by bit number
 * alone. On saving, call times still marked as modified are normalised first, because
 * SaveIrregular divides whatever text it finds by ten.
 */
#include "pages/pdt/PdtSysSysFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtSystemRecords.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "ui/PageForm.h"

#include <QCheckBox>
#include <QComboBox>

#include <algorithm>

namespace {

using S = PDT_SYSTEM_INFO;

// In seconds; stored in tens this is 4094, well inside the 16-bit member.
constexpr int kCallTimeMax = 40940;
constexpr uint8_t kUpDownOn = 'V';
constexpr uint8_t kUpDownOff = 'e';

// The switch boxes in the order of their bits; a caption of 0 is a box the page keeps hidden and disabled.
struct SwitchBox {
    // The position in the table is the bit number, so entries may change group or caption but must
    // not be reordered.
    int group; // 0 call permissions, 1 working mode, 2 function control
    int caption;
};
// clang-format off
constexpr SwitchBox kModeBoxes[8] = {
    {2, 0}, {0, 6642_txt}, {0, 6613_txt}, {0, 6614_txt}, {1, 6616_txt}, {1, 6617_txt}, {1, 6626_txt}, {1, 6627_txt}};
constexpr SwitchBox kFunctionBoxes[8] = {
    {2, 0}, {0, 6643_txt}, {0, 6644_txt}, {0, 6645_txt}, {0, 6646_txt}, {2, 6651_txt}, {2, 6652_txt}, {2, 6653_txt}};
// clang-format on

PDT_SYSTEM_INFO& System() {
    // Dereferences the machine data without a check. LoadIrregular and SaveIrregular both return
    // early when there is none, and a new caller must do the same.
    return *g_pMachineData->At<PDT_SYSTEM_INFO>(PDT_SYSTEM_SETTINGS.offset);
}

// Both the model and the sub type must match. The result decides just whether the box is visible;
// loading and saving treat its byte the same way on every model.
bool HasUpDownSwitch() {
    return (g_strRadioModel == QLatin1String("XR410") || g_strRadioModel == QLatin1String("XR420")) &&
           g_bySubType >= 16;
}

// The shown text of a call time stored in tens of seconds; 0 is no limit.
QString CallTimeText(uint16_t stored) {
    // A stored 6 shows as "60". The product is computed as int, so even the largest 16-bit value
    // does not overflow.
    return stored == 0 ? CUfApp::GetLangText(5447_txt) : QString::number(stored * 10);
}

} // namespace

CPdtSysSysFrm::CPdtSysSysFrm() : CFieldPage(2603_txt, 0, {PDT_SYSTEM_SETTINGS}) {
    CPageForm form(this);
    // Goes through the bits from 0 to 7 and, within a bit, takes the mode box before the function
    // box. Group 0 therefore runs mode 1, function 1, mode 2, function 2, mode 3, function 3,
    // function 4. Boxes without a caption are skipped here and created separately below.
    const auto switchGroup = [&](int group) {
        for (int b = 0; b < 8; ++b) {
            for (const auto& [boxes, first] :
                 {std::pair{kModeBoxes, kModeBit}, std::pair{kFunctionBoxes, kFunctionBit}}) {
                if (boxes[b].group == group && boxes[b].caption != 0) {
                    form.Check(first + b, boxes[b].caption);
                }
            }
        }
    };
    form.Group(15001, 6602_txt);
    form.Combo(kPower, 15051, 6604_txt, Bind::Index(VORL_FIELD(S, powerLevel)));
    form.Combo(kPriority, 15052, 6605_txt, Bind::Index(VORL_FIELD(S, priority)));
    form.SpinEdit(kReleaseTime, kReleaseSpin, 15053, 6655_txt,
                  Bind::Number(VORL_FIELD(S, releaseTime), 1, 300))
        .Chars(QStringLiteral("0123456789"), 3);

    form.Group(15002, 6606_txt);
    // No binding is given for the two call times: their edits may hold a text in place of a
    // number, and the record counts in tens of seconds.
    form.SpinEdit(kNormalCallTime, kNormalCallSpin, 15054, 6607_txt).Chars(QStringLiteral("0123456789"), 5);
    form.SpinEdit(kWiredCallTime, kWiredCallSpin, 15055, 6608_txt).Chars(QStringLiteral("0123456789"), 5);
    form.SpinEdit(kSingleTxTime, kSingleTxSpin, 15056, 6609_txt,
                  Bind::Number(VORL_FIELD(S, singleTxTime), 10, 60))
        .Chars(QStringLiteral("0123456789"), 2);
    form.SpinEdit(kRekeyTime, kRekeySpin, 15057, 6610_txt, Bind::Number(VORL_FIELD(S, rekeyTime), 0, 10))
        .Chars(QStringLiteral("0123456789"), 2);
    form.Combo(kTimerDisplay, 15058, 6638_txt, Bind::Index(VORL_FIELD(S, timerDisplay)));
    form.SpinEdit(kDelayTime, kDelaySpin, 15059, 6641_txt, Bind::Number(VORL_FIELD(S, delayTime), 0, 60))
        .Chars(QStringLiteral("0123456789"), 2);

    form.Group(15003, 6611_txt);
    switchGroup(0);
    form.Combo(kCodingFormat, 15060, 6647_txt, Bind::Index(VORL_FIELD(S, codingFormat)));
    form.Group(15004, 6615_txt);
    switchGroup(1);
    form.Group(15005, 6654_txt);
    switchGroup(2);
    form.Check(kUpDownKeys, 6677_txt);
    // Voice operation and knob clear-down: never shown, their bits pass through the boxes.
    form.Hidden();
    // The load and save loops look up eight boxes for each byte, so bit 0 needs a real control
    // even though it is never shown. Saving rebuilds both bytes from the boxes, and these two
    // carry their bits through.
    form.Check(kModeBit + 0, 6603_txt);
    form.Check(kFunctionBit + 0, 6637_txt);
    form.Hidden(false);
    form.Buttons(kClose, 90008_txt);

    for (int id : {kNormalCallTime, kWiredCallTime}) {
        auto* edit = Ctrl<CSubEdit>(id);
        // An untouched edit must be skipped here, because CheckCallTime would turn a displayed "no
        // limit" text into 10.
        connect(edit, &CSubEdit::KillFocus, this, [this, edit, id] {
            if (edit->isModified()) {
                CheckCallTime(id);
                edit->setModified(false);
            }
        });
    }
    // Checking one box clears the other, while unchecking leaves the other as it is, so both may
    // be off. setChecked() emits no clicked signal, so the two handlers do not set each other off.
    const auto exclusive = [this](int box, int other) {
        connect(Ctrl<QCheckBox>(box), &QCheckBox::clicked, this, [this, other](bool on) {
            if (on) {
                Ctrl<QCheckBox>(other)->setChecked(false);
            }
        });
    };
    exclusive(kAttachmentJoin, kAttachmentRegistration);
    exclusive(kAttachmentRegistration, kAttachmentJoin);
}

void CPdtSysSysFrm::PageRules(PageStep step) {
    switch (step) {
    case PageStep::Init:
        // These combos are bound by index, so the order of the texts is the order of the stored
        // values. Moving a text would change the meaning of existing records.
        PageText::FillCombo(Ctrl<QComboBox>(kPower), {4855_txt, 4857_txt});
        PageText::FillCombo(Ctrl<QComboBox>(kPriority), {4857_txt, 4856_txt, 4855_txt});
        PageText::FillCombo(Ctrl<QComboBox>(kTimerDisplay), {6639_txt, 6640_txt});
        PageText::FillCombo(Ctrl<QComboBox>(kCodingFormat), {6648_txt, 6649_txt, 6650_txt});
        for (int spin : {kNormalCallSpin, kWiredCallSpin}) {
            auto* s = Ctrl<CSubSpin>(spin);
            s->ClearValues();
            // The list opens with a text entry, followed by the 4094 numbers 10, 20 and so on up
            // to 40940.
            s->AddValue(CUfApp::GetLangText(4882_txt));
            for (int v = 10; v <= kCallTimeMax; v += 10) {
                s->AddValue(QString::number(v));
            }
        }
        for (int id : {kModeBit + 0, kFunctionBit + 0}) {
            Ctrl<QCheckBox>(id)->setEnabled(false);
        }
        Ctrl<QCheckBox>(kUpDownKeys)->setVisible(HasUpDownSwitch());
        break;
    case PageStep::Loaded:
        LoadIrregular();
        break;
    case PageStep::Saving:
        // Covers an edit that still has the focus when saving starts. It has to come before
        // SaveIrregular, which does no range check of its own.
        for (int id : {kNormalCallTime, kWiredCallTime}) {
            if (Ctrl<CSubEdit>(id)->isModified()) {
                CheckCallTime(id);
            }
        }
        SaveIrregular();
        break;
    case PageStep::Saved:
        break;
    }
}

void CPdtSysSysFrm::LoadIrregular() {
    if (!g_pMachineData) {
        return;
    }
    const PDT_SYSTEM_INFO& s = System();
    FieldBinding::SetTextFitting(Ctrl<CSubEdit>(kNormalCallTime), CallTimeText(s.normalCallTime));
    FieldBinding::SetTextFitting(Ctrl<CSubEdit>(kWiredCallTime), CallTimeText(s.wiredCallTime));
    for (int b = 0; b < 8; ++b) {
        // Bit 0 goes into the hidden box, where it waits for the next save. A mode byte of 0x41
        // checks the hidden box and the box of bit 6, which is kAttachmentJoin.
        Ctrl<QCheckBox>(kModeBit + b)->setChecked((s.modeSwitches >> b) & 1);
        Ctrl<QCheckBox>(kFunctionBit + b)->setChecked((s.functionSwitches >> b) & 1);
    }
    // Any byte other than kUpDownOn shows as off, including values that are neither of the two
    // states.
    Ctrl<QCheckBox>(kUpDownKeys)->setChecked(s.upDownKeys == kUpDownOn);
}

void CPdtSysSysFrm::SaveIrregular() {
    if (!g_pMachineData) {
        return;
    }
    PDT_SYSTEM_INFO& s = System();
    // A text without a number (no limit) stores 0.
    s.normalCallTime = static_cast<uint16_t>(Ctrl<CSubEdit>(kNormalCallTime)->text().toInt() / 10);
    // Integer division turns seconds back into stored tens: "600" becomes 60, and the upper limit
    // 40940 becomes 4094.
    s.wiredCallTime = static_cast<uint16_t>(Ctrl<CSubEdit>(kWiredCallTime)->text().toInt() / 10);
    // Both bytes start from zero and are built up from sixteen boxes; nothing is merged from the
    // old record, so a bit without a box would be lost.
    uint8_t mode = 0;
    uint8_t function = 0;
    for (int b = 0; b < 8; ++b) {
        mode |= static_cast<uint8_t>(Ctrl<QCheckBox>(kModeBit + b)->isChecked() << b);
        function |= static_cast<uint8_t>(Ctrl<QCheckBox>(kFunctionBit + b)->isChecked() << b);
    }
    s.modeSwitches = mode;
    s.functionSwitches = function;
    // A byte that is neither switch state (an image the file loader did not repair) stays while the box stays
    // off.
    if (Ctrl<QCheckBox>(kUpDownKeys)->isChecked()) {
        s.upDownKeys = kUpDownOn;
    } else if (s.upDownKeys == kUpDownOn) {
        s.upDownKeys = kUpDownOff;
    }
}

// A call time is brought into 10..40940 and down to a multiple of ten; a text without a number becomes 10.
void CPdtSysSysFrm::CheckCallTime(int id) {
    auto* edit = Ctrl<CSubEdit>(id);
    const int typed = edit->text().toInt();
    // Clamping comes before rounding, and both limits are multiples of ten, so the result stays in
    // range: "57" gives 50, "5" gives 10 and "99999" gives 40940. A typed 0 also becomes 10, so
    // typing it does not select "no limit".
    const int value = std::clamp(typed, 10, kCallTimeMax) / 10 * 10;
    edit->setText(QString::number(value));
}
