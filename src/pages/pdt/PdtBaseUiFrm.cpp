/*
 * Builds the PDT indication boxes from a table and ties dependent boxes together. Each box is
 * bound to one byte of the flags field, and its id and its byte offset come from the same flag
 * index. The Apply rules run once after loading and again when their master box is clicked, while
 * OnLedClicked works the other way, from the LED boxes back to their master.
 */
#include "pages/pdt/PdtBaseUiFrm.h"

#include "codeplug/areas/PdtPanelRecords.h"
#include "common/Globals.h"
#include "pages/pdt/PanelOnlyNotice.h"
#include "ui/PageForm.h"

#include <QCheckBox>

#include <cstddef>

namespace {

using U = PDT_UI_INFO;

// The caption of each flag's box, in flag order.
// clang-format off
constexpr int kCaptions[CPdtBaseUiFrm::kFlags] = {
    81810_txt, 81811_txt, 81812_txt, 81813_txt, 81814_txt, 81815_txt, 81816_txt, 81817_txt, 81818_txt, 81819_txt,
    81820_txt, 81821_txt, 81822_txt, 81823_txt, 6016_txt, 81825_txt, 81826_txt, 81827_txt, 6021_txt, 81829_txt};
// clang-format on

struct GroupBox {
    int id;
    int caption;
    // Flag indexes, both ends included; the flag index also picks the caption, the box id and the
    // byte.
    int firstFlag;
    int lastFlag;
};
// The ranges cover flags 0 to 19 without a gap, so each flag gets one box.
constexpr GroupBox kGroups[] = {
    {1893, 81830_txt, 0, 11}, {1906, 81831_txt, 12, 17}, {1913, 81832_txt, 18, 19}};

} // namespace

CPdtBaseUiFrm::CPdtBaseUiFrm() : CFieldPage(6025_txt, 0, {PDT_UI_SETTINGS}) {
    CPageForm form(this);
    PanelOnlyNotice::Add(form);
    for (const GroupBox& group : kGroups) {
        form.Group(group.id, group.caption);
        for (int i = group.firstFlag; i <= group.lastFlag; ++i) {
            // Flag 18, for example, becomes box 1928 + 18 = 1946, which is kVibration, bound to
            // the byte at offset 18 within flags.
            form.Check(kFirstBox + i, kCaptions[i],
                       Bind::Check(FieldAt{VORL_FIELD(U, flags).offset + static_cast<size_t>(i), 1}));
        }
    }
    form.Buttons(kClose, 90008_txt);

    // The boxes must exist before they are looked up here. The clicked signal is used because
    // setChecked and setEnabled do not emit it, so a rule that changes other boxes does not set
    // off further rules.
    connect(Ctrl<QCheckBox>(kMute), &QCheckBox::clicked, this, [this] { ApplyMuteRule(); });
    connect(Ctrl<QCheckBox>(kAllLeds), &QCheckBox::clicked, this, [this] { ApplyAllLedsRule(); });
    connect(Ctrl<QCheckBox>(kVibration), &QCheckBox::clicked, this, [this] { ApplyVibrationRule(); });
    for (int id = kFirstLed; id <= kLastLed; ++id) {
        connect(Ctrl<QCheckBox>(id), &QCheckBox::clicked, this, [this] { OnLedClicked(); });
    }
}

void CPdtBaseUiFrm::PageRules(PageStep step) {
    if (step == PageStep::Loaded) {
        // The LED boxes always take the state of the all-LEDs box.
        ApplyVibrationRule();
        ApplyMuteRule();
        ApplyAllLedsRule();
    }
}

// While mute is set the tone boxes are greyed; their states stay.
void CPdtBaseUiFrm::ApplyMuteRule() {
    const bool tones = !Ctrl<QCheckBox>(kMute)->isChecked();
    for (int id = kFirstTone; id <= kLastTone; ++id) {
        Ctrl<QCheckBox>(id)->setEnabled(tones);
    }
}

void CPdtBaseUiFrm::ApplyAllLedsRule() {
    const bool on = Ctrl<QCheckBox>(kAllLeds)->isChecked();
    for (int id = kFirstLed; id <= kLastLed; ++id) {
        // The stored LED states are overridden here, also on loading: with the master off all five
        // boxes end up cleared.
        Ctrl<QCheckBox>(id)->setEnabled(on);
        Ctrl<QCheckBox>(id)->setChecked(on);
    }
}

void CPdtBaseUiFrm::ApplyVibrationRule() {
    auto* permit = Ctrl<QCheckBox>(kPttPermitVibration);
    if (Ctrl<QCheckBox>(kVibration)->isChecked()) {
        permit->setEnabled(true);
    } else {
        // Cleared as well as greyed, so setting vibration again brings the box back unchecked.
        permit->setChecked(false);
        permit->setEnabled(false);
    }
}

// Clearing the last LED box clears the all-LEDs box, and the five are greyed.
void CPdtBaseUiFrm::OnLedClicked() {
    for (int id = kFirstLed; id <= kLastLed; ++id) {
        // One LED box still set is enough to leave the master as it is.
        if (Ctrl<QCheckBox>(id)->isChecked()) {
            return;
        }
    }
    Ctrl<QCheckBox>(kAllLeds)->setChecked(false);
    for (int id = kFirstLed; id <= kLastLed; ++id) {
        Ctrl<QCheckBox>(id)->setEnabled(false);
    }
}
