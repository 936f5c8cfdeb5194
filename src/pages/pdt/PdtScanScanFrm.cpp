/*
 * Lays out the PDT hunt settings as a form whose rows are mostly bound straight to members of one
 * machine record, so the base page moves those values. The four switch boxes are unbound:
 * PageRules unpacks them from a shared byte after a load and packs them again on saving.
 * Thresholds typed by the user are clamped when their edit loses focus, or on saving if it has not
 * lost it yet. After a load the boxes and the hunt mode must be in place before the enable rules
 * run, because those rules read the controls and not the record.
 */
#include "pages/pdt/PdtScanScanFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtHuntRecords.h"
#include "common/Globals.h"
#include "common/controls/SubEdit.h"
#include "ui/PageForm.h"

#include <QCheckBox>
#include <QComboBox>

#include <algorithm>

namespace {

using H = PDT_HUNT_INFO;
using F = CPdtScanScanFrm;

constexpr int kThresholdBias = 150; // stored = dBm + 150
constexpr int kSwitchBits = 4;      // bits 0..3 of the switch byte; bits 4..7 are not the page's

// A threshold in dBm, stored as the level + 150 in one unsigned byte.
FieldRow Threshold(FieldAt at, int lo, int hi) {
    // lo and hi are in dBm, as shown. With the bias, -125 becomes 25 and -60 becomes 90, so the
    // whole span used on this page is positive and the byte has to be read as unsigned.
    FieldRow row = Bind::Number(at, lo, hi);
    row.bias = kThresholdBias;
    row.isSigned = false;
    return row;
}

// The switch boxes in bit order.
constexpr int kSwitchBoxes[kSwitchBits] = {F::kBackground, F::kLookBack, F::kHandover, F::kReceiveHandover};

// The threshold edits with their ranges in dBm; the page clamps them itself when they are left.
struct ThresholdEdit {
    // The limits here repeat those given to Threshold() in the constructor for the same edits.
    // Change both together, or the bound row and the clamp will disagree.
    int id, lo, hi;
};
constexpr ThresholdEdit kThresholds[] = {{F::kBackgroundThreshold, -120, -95},
                                         {F::kPriorityThreshold, -120, -60},
                                         {F::kLookBackThreshold, -125, -60},
                                         {F::kHandoverThreshold, -120, -80},
                                         {F::kReceiveThreshold, -120, -80}};

// Text that is no number, such as an empty edit or a lone minus sign, reads as 0 and so ends at
// the upper limit. For the background threshold "-130" becomes -120, while "-50" and "" both
// become -95.
void ClampThreshold(CSubEdit* edit, const ThresholdEdit& t) {
    edit->setText(QString::number(std::clamp(edit->text().toInt(), t.lo, t.hi)));
    // Clearing the flag marks the text as dealt with, so a later loss of focus or a save does not
    // clamp it again.
    edit->setModified(false);
}

const QString kDigits = QStringLiteral("0123456789");
// Levels are negative, so their edits need the minus sign as well as the digits; four characters
// hold "-125".
const QString kLevel = QStringLiteral("-0123456789");

} // namespace

// Rows given a Bind value follow the record by themselves. The four check boxes get none, since
// they share a byte, and PageRules handles them instead.
CPdtScanScanFrm::CPdtScanScanFrm() : CFieldPage(6628_txt, 0, {PDT_HUNT_SETTINGS}) {
    CPageForm form(this);
    form.Group(15251, 6531_txt);
    form.Combo(kHuntMode, 15261, 6531_txt, Bind::Index(VORL_FIELD(H, huntMode)));
    // The first channel ends at 3199 and the last one starts at 2, which leaves room for a higher
    // last channel at the top and a lower first channel at the bottom.
    form.SpinEdit(kFirstChannel, kFirstChannel + 1, 15262, 6535_txt,
                  Bind::Number(VORL_FIELD(H, firstChannel), 1, 3199))
        .Chars(kDigits, 4);
    form.SpinEdit(kLastChannel, kLastChannel + 1, 15263, 6536_txt,
                  Bind::Number(VORL_FIELD(H, lastChannel), 2, 3200))
        .Chars(kDigits, 4);

    form.Group(15252, 6537_txt);
    // Enables() names the controls that depend on this box. An edit's spin is a control of its own
    // with the next id, so it has to be listed too, or it would stay usable beside a greyed edit.
    form.Check(kBackground, 6537_txt)
        .Enables({kBackgroundThreshold, kBackgroundInterval, kBackgroundInterval + 1, kBackgroundOffset,
                  kBackgroundOffset + 1, kPriorityThreshold});
    form.Edit(kBackgroundThreshold, 15264, 6538_txt, Threshold(VORL_FIELD(H, backgroundThreshold), -120, -95))
        .Chars(kLevel, 4);
    form.SpinEdit(kBackgroundInterval, kBackgroundInterval + 1, 15265, 6539_txt,
                  Bind::Number(VORL_FIELD(H, backgroundInterval), 1, 10))
        .Chars(kDigits, 2);
    form.SpinEdit(kBackgroundOffset, kBackgroundOffset + 1, 15266, 6632_txt,
                  Bind::Number(VORL_FIELD(H, backgroundOffset), 5, 30))
        .Chars(kDigits, 2);
    form.Edit(kPriorityThreshold, 15267, 6633_txt, Threshold(VORL_FIELD(H, priorityThreshold), -120, -60))
        .Chars(kLevel, 4);

    form.Group(15253, 6540_txt);
    form.Check(kLookBack, 6540_txt)
        .Enables({kLookBackThreshold, kLookBackInterval, kLookBackInterval + 1, kLookBackOffset,
                  kLookBackOffset + 1, kLookBackPriority, kLookBackPriority + 1});
    form.Edit(kLookBackThreshold, 15268, 6538_txt, Threshold(VORL_FIELD(H, lookBackThreshold), -125, -60))
        .Chars(kLevel, 4);
    form.SpinEdit(kLookBackInterval, kLookBackInterval + 1, 15269, 6539_txt,
                  Bind::Number(VORL_FIELD(H, lookBackInterval), 1, 600))
        .Chars(kDigits, 3);
    form.SpinEdit(kLookBackOffset, kLookBackOffset + 1, 15270, 6632_txt,
                  Bind::Number(VORL_FIELD(H, lookBackOffset), 5, 30))
        .Chars(kDigits, 2);
    form.SpinEdit(kLookBackPriority, kLookBackPriority + 1, 15271, 6634_txt,
                  Bind::Number(VORL_FIELD(H, lookBackPriority), 2, 7))
        .Chars(kDigits, 1);

    form.Group(15254, 6541_txt);
    // The list includes the receive handover box, which has a dependent threshold of its own, so
    // the rules here are nested two deep.
    form.Check(kHandover, 6541_txt)
        .Enables({kHandoverThreshold, kHandoverInterval, kHandoverInterval + 1, kHandoverOffset,
                  kHandoverOffset + 1, kReceiveHandover});
    form.Edit(kHandoverThreshold, 15272, 6538_txt, Threshold(VORL_FIELD(H, handoverThreshold), -120, -80))
        .Chars(kLevel, 4);
    form.SpinEdit(kHandoverInterval, kHandoverInterval + 1, 15273, 6539_txt,
                  Bind::Number(VORL_FIELD(H, handoverInterval), 1, 10))
        .Chars(kDigits, 2);
    form.Check(kReceiveHandover, 6635_txt).Enables({kReceiveThreshold});
    form.Edit(kReceiveThreshold, 15274, 6636_txt,
              Threshold(VORL_FIELD(H, receiveHandoverThreshold), -120, -80))
        .Chars(kLevel, 4);
    form.SpinEdit(kHandoverOffset, kHandoverOffset + 1, 15275, 6632_txt,
                  Bind::Number(VORL_FIELD(H, handoverOffset), 5, 30))
        .Chars(kDigits, 2);
    form.Buttons(kClose, 90008_txt);

    // Handover off takes handover during receive with it (the user's change only; a load shows what is
    // stored).
    connect(Ctrl<QCheckBox>(kHandover), &QCheckBox::clicked, this, [this](bool on) {
        // setChecked() does not emit clicked, so clearing the receive box here starts no handler
        // of its own. The enable rules therefore have to run after it, to grey the receive
        // threshold as well.
        if (!on) {
            Ctrl<QCheckBox>(kReceiveHandover)->setChecked(false);
        }
        ApplyEnableRules();
    });
    for (const ThresholdEdit& t : kThresholds) {
        auto* edit = Ctrl<CSubEdit>(t.id);
        // The table entry is captured by value. The modified flag limits the clamp to text the
        // user typed, so tabbing through an edit leaves a loaded value alone.
        connect(edit, &CSubEdit::KillFocus, this, [edit, t] {
            if (edit->isModified()) {
                ClampThreshold(edit, t);
            }
        });
    }
    // activated comes from a user's choice and not from setting the index in code, which is why
    // the Loaded step calls EnableChannels itself.
    connect(Ctrl<QComboBox>(kHuntMode), &QComboBox::activated, this, &CPdtScanScanFrm::EnableChannels);
}

void CPdtScanScanFrm::PageRules(PageStep step) {
    switch (step) {
    case PageStep::Init:
        // The hunt mode is bound by index, so the order of these texts fixes what a stored 0 or 1
        // means. The second text is the mode that opens the channel span.
        PageText::FillCombo(Ctrl<QComboBox>(kHuntMode), {6543_txt, 6542_txt});
        break;
    case PageStep::Loaded:
        if (g_pMachineData) {
            const uint8_t switches = g_pMachineData->At<H>(PDT_HUNT_SETTINGS.offset)->switches;
            // Bit b belongs to kSwitchBoxes[b]: a byte of 0x05 checks background scanning and
            // handover and clears the other two.
            for (int b = 0; b < kSwitchBits; ++b) {
                Ctrl<QCheckBox>(kSwitchBoxes[b])->setChecked((switches >> b) & 1);
            }
        }
        ApplyEnableRules();
        EnableChannels();
        break;
    case PageStep::Saving:
        // A threshold typed and not left yet is clamped as leaving it would.
        for (const ThresholdEdit& t : kThresholds) {
            if (auto* edit = Ctrl<CSubEdit>(t.id); edit->isModified()) {
                ClampThreshold(edit, t);
            }
        }
        if (g_pMachineData) {
            uint8_t& switches = g_pMachineData->At<H>(PDT_HUNT_SETTINGS.offset)->switches;
            // The mask comes to 0x0F, so the low four bits are cleared and the high four kept.
            // With 0xA5 stored and only look-back checked, the value goes from 0xA0 to 0xA2.
            uint8_t value = switches & ~((1u << kSwitchBits) - 1);
            for (int b = 0; b < kSwitchBits; ++b) {
                value |= static_cast<uint8_t>(Ctrl<QCheckBox>(kSwitchBoxes[b])->isChecked() << b);
            }
            switches = value;
        }
        break;
    case PageStep::Saved:
        break;
    }
}

// The full-scan span counts only in hunt mode 1.
void CPdtScanScanFrm::EnableChannels() {
    // Any other index, including -1 for a combo with no selection, greys both channel edits and
    // their spins. Their values are not changed.
    const bool on = Ctrl<QComboBox>(kHuntMode)->currentIndex() == 1;
    PageText::Enable(this, {kFirstChannel, kFirstChannel + 1, kLastChannel, kLastChannel + 1}, on);
}
