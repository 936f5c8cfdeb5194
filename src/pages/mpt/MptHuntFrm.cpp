/*
 * Edits the hunt settings of the image, partly through bindings declared in the constructor and
 * partly by hand. The fields that need a conversion or share the packed options byte are shown by
 * LoadIrregular and written by SaveIrregular. Leaving an edit the user typed into runs its check,
 * which corrects the text or puts an accepted value back. Saving repeats checks for edits still
 * marked as modified and then stores the texts as they stand. The last channel goes its own way:
 * its check writes it into the image at once, as another page reads it there.
 */
#include "pages/mpt/MptHuntFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/MptRecords.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/UfAppUi.h"
#include "ui/PageForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include <algorithm>
#include <cmath>

namespace {

using H = MPT_HUNT_INFO;
using X = MPT_HUNT_EXTRA_INFO;

// Control channel records at or above this number do not count as channels; an erased record reads
// 65535.
constexpr int kShownBelow = 1024;

// Needs a loaded image; the methods that use it test g_pMachineData first.
MPT_HUNT_INFO& Hunt() {
    return *g_pMachineData->At<MPT_HUNT_INFO>(MPT_HUNT_SETTINGS.offset);
}

// The edits whose numbers go straight into a field, with what the field holds.
struct NumberLimit {
    int id;
    long long lo, hi;
};
// ClampNumbers brings these edits into range. The bounds are those of the shown number: an entry
// threshold of -120 is stored as 0 and 135 as 255.
constexpr NumberLimit kLimits[] = {
    {CMptHuntFrm::kFirstChannel, 0, 65535},
    {CMptHuntFrm::kSyncThreshold, 0, 4294967295LL},
    {CMptHuntFrm::kNVote, 0, 255},
    {CMptHuntFrm::kTVote, 0, 255},
    {CMptHuntFrm::kEntryThreshold, -120, 135}, // stored + 120 in one byte
};

QString Mhz(uint32_t hz) {
    return QString::asprintf("%.6f", hz / 1000000.0);
}
// MHz text to Hz: cut to whole Hz, then rounded to the nearest 10 Hz (halves up).
uint32_t Hz(const QString& text) {
    // The upper bound is the largest multiple of 10 that fits 32 bits, so the rounding below
    // cannot overflow. Text that is no number gives 0. For example 145.012503 becomes 145012500 Hz
    // and 145.012507 becomes 145012510 Hz.
    const double hz = std::clamp(text.toDouble() * 1000000.0, 0.0, 4294967290.0);
    const auto whole = static_cast<unsigned long long>(hz);
    return static_cast<uint32_t>((whole + 5) / 10 * 10);
}

} // namespace

CMptHuntFrm::CMptHuntFrm() : CFieldPage(7171_txt, 0, {MPT_HUNT_SETTINGS, MPT_HUNT_EXTRA_SETTINGS}) {
    CPageForm form(this);
    form.Group(3551, 7202_txt);
    // A control declared without a binding, like this one, is not stored by the table of fields;
    // its value needs code in LoadIrregular and SaveIrregular or in a check.
    form.Edit(kTxBase, 1925, 7007_txt).Chars(QStringLiteral("0123456789."), 11);
    form.Edit(kRxBase, 1924, 7008_txt).Chars(QStringLiteral("0123456789."), 11);
    form.Combo(kSpacing, 3553, 7009_txt);
    form.Combo(kPowerLevel, 1995, 7012_txt);
    form.Edit(kPowerThreshold, 1949, 7210_txt).Chars(QStringLiteral("-0123456789"), 4);
    form.Edit(kFirstChannel, 1928, 7010_txt, Bind::Number(VORL_FIELD(H, firstChannel), 0, 65535))
        .Chars(QStringLiteral("0123456789"), 5);
    form.Edit(kLastChannel, 1930, 7011_txt).Chars(QStringLiteral("0123456789"), 5);
    form.Combo(kBandwidth, 3489, 949_txt);
    form.Edit(kSyncThreshold, 1945, 7207_txt, Bind::Number(VORL_FIELD(H, syncThreshold), 0, 4294967295.0))
        .Chars(QStringLiteral("0123456789"), 10);

    form.Group(3485, 7168_txt);
    form.Check(kVoting, 7169_txt, Bind::Check(VORL_FIELD(X, voting))).Enables({kLmVote, kLmVoteSpin});
    form.SpinEdit(kLmVote, kLmVoteSpin, 1947, 0, Bind::Number(VORL_FIELD(X, lmVote), 0, 42, 6))
        .Chars(QStringLiteral("0123456789"), 3);
    form.Edit(kNVote, 1951, 0, Bind::Number(VORL_FIELD(X, nVote), 0, 255))
        .Chars(QStringLiteral("0123456789"), 3);
    form.Edit(kTVote, 1953, 7170_txt, Bind::Number(VORL_FIELD(X, tVote), 0, 255))
        .Chars(QStringLiteral("0123456789"), 3);

    form.Group(3482, 7021_txt);
    form.Edit(kSystemCode, 1943, 7022_txt).Chars(QStringLiteral("0123456789ABCDEF"), 4);
    form.Check(kBackgroundScan, 7023_txt);
    form.Check(kManualSearch, 7157_txt, Bind::Check(VORL_FIELD(X, manualSearch)));
    form.Combo(kPriorityScan, 3491, 7160_txt, Bind::Index(VORL_FIELD(X, priorityScan)));
    form.Check(kReturnHome, 7158_txt, Bind::Check(VORL_FIELD(X, returnHome)));
    FieldRow entry = Bind::Number(VORL_FIELD(X, entryThreshold), -120, 135);
    // The byte holds the shown number plus 120, so -20 is stored as 100. It must be read as
    // unsigned, or thresholds above 7 would come back negative.
    entry.bias = 120;
    entry.isSigned = false;
    form.Edit(kEntryThreshold, 3635, 7159_txt, entry).Chars(QStringLiteral("-0123456789"), 4);
    form.Buttons(kClose);

    // Each check runs when the user leaves an edit he typed into; values loaded and not touched pass through.
    const auto onLeave = [this](int id, void (CMptHuntFrm::*check)()) {
        auto* edit = Ctrl<CSubEdit>(id);
        connect(edit, &CSubEdit::KillFocus, this, [this, edit, check] {
            // The edit's modified flag is set by typing and not by setText, which tells user input
            // from loaded values. It is cleared after the check so that leaving the edit again
            // without typing does nothing.
            if (edit->isModified()) {
                (this->*check)();
                edit->setModified(false);
            }
        });
    };
    onLeave(kTxBase, &CMptHuntFrm::CheckTxBase);
    onLeave(kRxBase, &CMptHuntFrm::CheckRxBase);
    onLeave(kPowerThreshold, &CMptHuntFrm::CheckPowerThreshold);
    onLeave(kLastChannel, &CMptHuntFrm::CheckLastChannel);
    onLeave(kSystemCode, &CMptHuntFrm::CheckSystemCode);
    // These edits share one check. It goes through the whole table but passes over the edits that
    // were not typed into.
    for (const NumberLimit& limit : kLimits) {
        onLeave(limit.id, &CMptHuntFrm::ClampNumbers);
    }
    connect(Ctrl<QComboBox>(kPowerLevel), &QComboBox::activated, this, &CMptHuntFrm::EnableByChoices);
}

void CMptHuntFrm::PageRules(PageStep step) {
    switch (step) {
    case PageStep::Init:
        // The order of the items is the stored value: 12.5 is 0 and 25 is 1 in the lowest bit of
        // the options.
        Ctrl<QComboBox>(kSpacing)->addItems({QStringLiteral("12.5"), QStringLiteral("25")});
        PageText::FillCombo(Ctrl<QComboBox>(kPowerLevel), {7204_txt, 7206_txt, 7205_txt});
        PageText::FillCombo(Ctrl<QComboBox>(kBandwidth), {5253_txt, 5252_txt});
        PageText::FillCombo(Ctrl<QComboBox>(kPriorityScan), {2820_txt, 7054_txt});
        Ctrl<QLabel>(1947)->setText(QStringLiteral("LMVote (dB)"));
        Ctrl<QLabel>(1951)->setText(QStringLiteral("NVote"));
        break;
    case PageStep::Loaded:
        LoadIrregular();
        // Comes after LoadIrregular, because it reads the power level that was just put into the
        // list.
        EnableByChoices();
        break;
    case PageStep::Saving:
        // What the user typed and did not leave yet is checked as leaving it would; what was loaded passes
        // through.
        for (int id : {kTxBase, kRxBase}) {
            if (Ctrl<CSubEdit>(id)->isModified()) {
                CheckFrequency(id);
            }
        }
        if (Ctrl<CSubEdit>(kPowerThreshold)->isModified()) {
            CheckPowerThreshold();
        }
        if (Ctrl<CSubEdit>(kSystemCode)->isModified()) {
            CheckSystemCode();
        }
        for (const NumberLimit& limit : kLimits) {
            if (Ctrl<CSubEdit>(limit.id)->isModified()) {
                ClampNumbers();
            }
        }
        // Must follow the checks: it stores the texts without testing them, and takes the power
        // threshold from the last accepted one.
        SaveIrregular();
        break;
    case PageStep::Saved:
        break;
    }
}

void CMptHuntFrm::LoadIrregular() {
    if (!g_pMachineData) {
        return;
    }
    const MPT_HUNT_INFO& h = Hunt();
    Ctrl<CSubEdit>(kTxBase)->setText(Mhz(h.txBase));
    Ctrl<CSubEdit>(kRxBase)->setText(Mhz(h.rxBase));
    // The byte is the shown threshold plus 130, so a stored 45 shows as -85.
    m_strPowerThreshold = QString::number(static_cast<int>(h.powerThreshold) - 130);
    Ctrl<CSubEdit>(kPowerThreshold)->setText(m_strPowerThreshold);
    Ctrl<CSubEdit>(kLastChannel)->setText(QString::number(h.lastChannel));
    // The options byte holds the spacing in bit 0, the power level in bits 1 and 2, background
    // scan in bit 3 and the bandwidth in bit 4.
    Ctrl<QComboBox>(kSpacing)->setCurrentIndex(h.options & 1);
    const int power = (h.options >> 1) & 3;
    // Two bits can hold 3, which has no item. The list then shows no choice, and SaveIrregular
    // leaves the bits as they are.
    Ctrl<QComboBox>(kPowerLevel)->setCurrentIndex(power <= 2 ? power : -1);
    Ctrl<QComboBox>(kBandwidth)->setCurrentIndex((h.options >> 4) & 1);
    Ctrl<QCheckBox>(kBackgroundScan)->setChecked((h.options >> 3) & 1);
    Ctrl<CSubEdit>(kSystemCode)->setText(QString::asprintf("%04X", h.systemCode));
}

void CMptHuntFrm::SaveIrregular() {
    if (!g_pMachineData) {
        return;
    }
    MPT_HUNT_INFO& h = Hunt();
    const auto setIfChanged = [](auto& field, auto value) {
        if (field != value) {
            field = value;
        }
    };
    // A frequency shown as loaded keeps its bytes (the text holds six decimals of MHz only).
    for (auto [id, field] : {std::pair{kTxBase, &h.txBase}, std::pair{kRxBase, &h.rxBase}}) {
        const QString text = Ctrl<CSubEdit>(id)->text();
        // The texts are compared, not the Hz. A stored 145012503 shows as 145.012503 and stays,
        // whereas converting that text again would round it to 145012500.
        if (text != Mhz(*field)) {
            *field = Hz(text);
        }
    }
    setIfChanged(h.powerThreshold, static_cast<uint8_t>(m_strPowerThreshold.toInt() + 130));
    // Works on a copy so that bits 5 to 7 survive. With 0xE1 stored, spacing item 0, power item 2,
    // background scan on and bandwidth item 1, the result is 0xFC.
    uint8_t options = h.options;
    const int spacing = Ctrl<QComboBox>(kSpacing)->currentIndex();
    const int power = Ctrl<QComboBox>(kPowerLevel)->currentIndex();
    const int bandwidth = Ctrl<QComboBox>(kBandwidth)->currentIndex();
    // A list without a choice has index -1, which must not be merged into the byte.
    if (spacing >= 0) {
        options = static_cast<uint8_t>((options & ~0x01) | spacing);
    }
    if (power >= 0) {
        options = static_cast<uint8_t>((options & ~0x06) | (power << 1));
    }
    options =
        static_cast<uint8_t>((options & ~0x08) | (Ctrl<QCheckBox>(kBackgroundScan)->isChecked() ? 0x08 : 0));
    if (bandwidth >= 0) {
        options = static_cast<uint8_t>((options & ~0x10) | (bandwidth << 4));
    }
    setIfChanged(h.options, options);
    setIfChanged(h.systemCode,
                 static_cast<uint16_t>(Ctrl<CSubEdit>(kSystemCode)->text().toUInt(nullptr, 16)));
}

// A frequency more than 10 MHz outside the band becomes the band edge; one within keeps its text, whose Hz
// are rounded to 10 Hz when it is stored.
void CMptHuntFrm::CheckFrequency(int id) {
    auto* edit = Ctrl<CSubEdit>(id);
    const double mhz = edit->text().toDouble();
    // With a band of 400 to 470 MHz, 481 becomes 470 while 478 stays as typed. Empty text counts
    // as 0 MHz.
    if (mhz > g_dMaxRxFreq + 10) {
        edit->setText(QString::asprintf("%.6f", g_dMaxRxFreq));
    } else if (mhz < g_dMinRxFreq - 10) {
        edit->setText(QString::asprintf("%.6f", g_dMinRxFreq));
    }
}

void CMptHuntFrm::CheckTxBase() {
    CheckFrequency(kTxBase);
}

void CMptHuntFrm::CheckRxBase() {
    CheckFrequency(kRxBase);
}

void CMptHuntFrm::CheckPowerThreshold() {
    auto* edit = Ctrl<CSubEdit>(kPowerThreshold);
    bool ok = false;
    const int v = edit->text().toInt(&ok);
    // A bad entry is not clamped but replaced by the last accepted value. An empty edit or a lone
    // minus sign fails the conversion and ends here too.
    if (!ok || v > 0 || v < -130) {
        edit->setText(m_strPowerThreshold);
        return;
    }
    // Keeps the value for SaveIrregular and for the next refusal. Writing it back also tidies the
    // text, so -085 becomes -85.
    m_strPowerThreshold = QString::number(v);
    edit->setText(m_strPowerThreshold);
}

void CMptHuntFrm::CheckLastChannel() {
    if (!g_pMachineData) {
        return;
    }
    auto* edit = Ctrl<CSubEdit>(kLastChannel);
    // Five digits can exceed the 16-bit field, so 99999 is cut to 65535. Empty text counts as 0.
    const long long v = std::min(edit->text().toLongLong(), 65535LL);
    int highest = 0;
    for (size_t i = 0; i < MPT_CONTROL_CHANNEL_TABLE.Count(); ++i) {
        const auto* r = g_pMachineData->At<MPT_CONTROL_CHANNEL_INFO>(MPT_CONTROL_CHANNEL_TABLE.Record(i));
        if (r->channel < kShownBelow) {
            highest = std::max<int>(highest, r->channel);
        }
    }
    // With control channels 12 and 80 in the table, 79 is refused and 80 accepted. Without any
    // control channel the highest is 0 and no number is refused here.
    if (v < highest) {
        edit->setText(QString::number(Hunt().lastChannel));
        // The old value returns in either case, but the message appears only while this page is
        // the active one.
        if (IsActive()) {
            CUfAppUi::ShowMessage(CUfApp::GetLangText(7262_txt));
        }
        return;
    }
    edit->setText(QString::number(v));
    if (Hunt().lastChannel != v) {
        Hunt().lastChannel = static_cast<uint16_t>(v); // the control channel page reads it at once
    }
}

void CMptHuntFrm::CheckSystemCode() {
    auto* edit = Ctrl<CSubEdit>(kSystemCode);
    unsigned code = edit->text().toUInt(nullptr, 16);
    // Codes use 15 bits. One with the top bit set becomes the largest code, so 9ABC turns into
    // 7FFF, while 1F is only padded to 001F.
    if (code & 0x8000u) {
        code = 0x7FFF;
    }
    edit->setText(QString::asprintf("%04X", code));
}

void CMptHuntFrm::ClampNumbers() {
    for (const NumberLimit& limit : kLimits) {
        auto* edit = Ctrl<CSubEdit>(limit.id);
        // An empty edit is left empty instead of becoming 0, and loaded values that nobody touched
        // stay even when out of range.
        if (edit->text().isEmpty() || !edit->isModified()) {
            continue;
        }
        // A typed NVote of 300 becomes 255 and an entry threshold of 200 becomes 135. Leading
        // zeros go as well: 007 becomes 7.
        const long long v = std::clamp(edit->text().toLongLong(), limit.lo, limit.hi);
        if (edit->text() != QString::number(v)) {
            edit->setText(QString::number(v));
        }
    }
}

void CMptHuntFrm::EnableByChoices() {
    // The threshold can be edited only with the third power level item; its value is kept and
    // stored with the others too.
    PageText::Enable(this, {kPowerThreshold}, Ctrl<QComboBox>(kPowerLevel)->currentIndex() == 2);
}
