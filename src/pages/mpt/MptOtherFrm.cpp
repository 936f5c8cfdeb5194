/*
 * Builds the MPT identity page and moves values between its controls and the records in
 * g_pMachineData. Fields with a Bind are declared in the constructor; LoadIrregular and
 * SaveIrregular carry the rest, whose storage depends on the dial rule or shares a byte. The two
 * OnXxxChange methods fit limits, visibility and tables to the chosen rule and variant, both while
 * loading and after a user choice. The CheckXxx methods compare typed text with the accepted
 * ranges and fall back on the m_str members, so code that replaces an edit's text also updates the
 * matching member.
 */
#include "pages/mpt/MptOtherFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/MptRecords.h"
#include "codeplug/rules/MptRules.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/SubSpin.h"
#include "pages/mpt/MptPageKit.h"
#include "ui/AreaViewer.h"
#include "ui/PageForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>

#include <algorithm>

namespace {

using H = MPT_HUNT_INFO;
using X = MPT_HUNT_EXTRA_INFO;
using PI = MPT_PERSONAL_INFO;

// Compared with the combo's current index as well as the stored dialRule, so the item order set in
// PageRules has to agree with it.
constexpr int kRule1343 = tablerules::kMptDialRule1343;
// Seven digits long, so neither length test in OnFleetSizeChange (exactly 8 under 1343, more than
// 8 otherwise) replaces it.
const QString kDefaultAlarm = QStringLiteral("2008170");
// Bits of the options byte. The first two are inverted: set means off, while the third set means
// on. 0x80 therefore ticks all three boxes and 0x60 ticks none.
constexpr uint8_t kCompandingOff = 0x20;
constexpr uint8_t kScramblingOff = 0x40;
constexpr uint8_t kEmphasisOn = 0x80;

// This and the next two accessors go through g_pMachineData, so callers have to rule out null
// first.
MPT_HUNT_INFO& Hunt() {
    return *g_pMachineData->At<MPT_HUNT_INFO>(MPT_HUNT_SETTINGS.offset);
}
MPT_HUNT_EXTRA_INFO& Extra() {
    return *g_pMachineData->At<MPT_HUNT_EXTRA_INFO>(MPT_HUNT_EXTRA_SETTINGS.offset);
}
MPT_PERSONAL_INFO& Personal() {
    return *g_pMachineData->At<MPT_PERSONAL_INFO>(MPT_PERSONAL_SETTINGS.offset);
}
// The value is narrowed to the field's type before it is compared and stored, so a range limit has
// to be applied by the caller.
template <class T, class V>
void SetIfChanged(T& field, V value) {
    if (field != static_cast<T>(value)) {
        field = static_cast<T>(value);
    }
}

} // namespace

CMptOtherFrm::CMptOtherFrm()
    : CFieldPage(7201_txt, 0, {MPT_HUNT_SETTINGS, MPT_PERSONAL_SETTINGS, MPT_HUNT_EXTRA_SETTINGS}) {
    CPageForm form(this);
    form.Group(3552, 7203_txt);
    form.Combo(kDialRule, 1996, 6554_txt, Bind::Index(VORL_FIELD(PI, dialRule)));
    form.Combo(kVariant, 2000, 7208_txt, Bind::Index(VORL_FIELD(PI, variant)));
    form.Edit(kPrefix, 1932, 7016_txt).Chars(QStringLiteral("0123456789"), 3);
    form.SpinEdit(kOwnFleet, kOwnFleetSpin, 1934, 7017_txt).Chars(QStringLiteral("0123456789"), 4);
    form.SpinEdit(kGroupFleet, kGroupFleetSpin, kGroupFleetLabel, 7018_txt)
        .Chars(QStringLiteral("0123456789"), 2);
    form.Edit(kOwnNumber, 1938, 7019_txt).Chars(QStringLiteral("0123456789"), 3);
    form.Combo(kStandby, 1940, 7020_txt, Bind::ItemRef(VORL_FIELD(H, standbyGroup)));
    form.Group(3636, 7167_txt);
    form.Check(kCurrentGroup, 7154_txt, Bind::Check(VORL_FIELD(X, currentGroup)));
    form.Edit(kAlarmAddress, kAlarmLabel, 7209_txt).Chars(QStringLiteral("0123456789"), 10);
    form.Group(3483, 7161_txt);
    // The position in this array and in kSystemVariants is the value stored in systemVariant; both
    // must keep the same order.
    const int variantTexts[6] = {7162_txt, 7163_txt, 7164_txt, 7165_txt, 7166_txt, 7173_txt};
    for (int v = 0; v < 6; ++v) {
        auto* button = new QRadioButton(this);
        form.Control(button, kSystemVariants[v], 0);
        AddCaption(kSystemVariants[v], variantTexts[v]);
    }
    form.Group(3482, 7021_txt);
    form.Check(kSwitch1, 7155_txt, Bind::Check(VORL_FIELD(X, switch1)));
    form.Check(kSwitch2, 7156_txt, Bind::Check(VORL_FIELD(X, switch2)));
    // No Bind on these three: they share the options byte, two of them inverted, and are handled
    // in LoadIrregular and SaveIrregular.
    form.Check(kCompanding, 4833_txt);
    form.Check(kScrambling, 4834_txt);
    form.Check(kEmphasis, 4832_txt);
    form.Buttons(kClose);

    // Each check runs when the user leaves an edit he typed into.
    const auto onLeave = [this](int id, void (CMptOtherFrm::*check)()) {
        auto* edit = Ctrl<CSubEdit>(id);
        connect(edit, &CSubEdit::KillFocus, this, [this, edit, check] {
            if (edit->isModified()) {
                (this->*check)();
                // Marks the text as dealt with, so the Saving step does not check it again.
                edit->setModified(false);
            }
        });
    };
    onLeave(kPrefix, &CMptOtherFrm::CheckPrefix);
    onLeave(kOwnFleet, &CMptOtherFrm::CheckOwnFleet);
    onLeave(kGroupFleet, &CMptOtherFrm::CheckGroupFleet);
    onLeave(kOwnNumber, &CMptOtherFrm::CheckOwnNumber);
    onLeave(kAlarmAddress, &CMptOtherFrm::CheckAlarmAddress);
    // The activated signal comes from a user choice, not from setting the index in code, so
    // loading a page does not start a table rebuild.
    connect(Ctrl<QComboBox>(kDialRule), &QComboBox::activated, this, [this] { OnDialRuleChange(false); });
    connect(Ctrl<QComboBox>(kVariant), &QComboBox::activated, this, [this] { OnFleetSizeChange(false); });
    connect(Ctrl<QCheckBox>(kCurrentGroup), &QCheckBox::toggled, this, &CMptOtherFrm::ApplyCurrentGroup);
}

bool CMptOtherFrm::ShowsAnyOf(const CAreaSet& areas) const {
    for (const ImageArea& area :
         {MPT_HUNT_SETTINGS, MPT_PERSONAL_SETTINGS, MPT_HUNT_EXTRA_SETTINGS, MPT_CONTACT_TABLE}) {
        if (areas.Contains(area)) {
            return true;
        }
    }
    return false;
}

// Gives -1 while nothing is selected. OnDialRuleChange then returns early and SaveIrregular leaves
// the stored identity alone.
int CMptOtherFrm::Rule() const {
    return Ctrl<QComboBox>(kDialRule)->currentIndex();
}

void CMptOtherFrm::PageRules(PageStep step) {
    switch (step) {
    case PageStep::Init:
        // The position is the rule number: OnDialRuleChange takes 2 as the "4610" plan and, apart
        // from 1343, anything else as "10".
        Ctrl<QComboBox>(kDialRule)->addItems(
            {QStringLiteral("CPS-10"), QStringLiteral("1343"), QStringLiteral("CPS4610")});
        PageText::FillCombo(Ctrl<QComboBox>(kVariant), {6596_txt, 6595_txt});
        break;
    case PageStep::Loaded:
        LoadIrregular();
        break;
    case PageStep::Saving:
        // A save can come while the cursor is still in an edit, before KillFocus has run its
        // check. Pending entries are therefore checked here, ahead of SaveIrregular reading the
        // texts.
        for (auto [id, check] : {std::pair{kPrefix, &CMptOtherFrm::CheckPrefix},
                                 std::pair{kOwnFleet, &CMptOtherFrm::CheckOwnFleet},
                                 std::pair{kGroupFleet, &CMptOtherFrm::CheckGroupFleet},
                                 std::pair{kOwnNumber, &CMptOtherFrm::CheckOwnNumber},
                                 std::pair{kAlarmAddress, &CMptOtherFrm::CheckAlarmAddress}}) {
            if (Ctrl<CSubEdit>(id)->isModified()) {
                (this->*check)();
            }
        }
        SaveIrregular();
        break;
    case PageStep::Saved:
        break;
    }
}

// Each item shows the contact index plus one and carries the index itself as data: index 4 reads
// "5". Clearing the list drops the selection, so the stored group is shown again at the end.
void CMptOtherFrm::FillStandbyList() {
    auto* list = Ctrl<QComboBox>(kStandby);
    list->clear();
    for (int index : tablerules::MptStandbyChoices(*g_pMachineData)) {
        list->addItem(QString::number(index + 1), index);
    }
    FieldBinding::ShowItem(list, Hunt().standbyGroup);
}

void CMptOtherFrm::LoadIrregular() {
    if (!g_pMachineData) {
        return;
    }
    FillStandbyList();
    const MPT_HUNT_INFO& h = Hunt();
    const int variant = Extra().systemVariant;
    for (int v = 0; v < 6; ++v) {
        Ctrl<QRadioButton>(kSystemVariants[v])->setChecked(v == variant);
    }
    Ctrl<QCheckBox>(kCompanding)->setChecked(!(h.options & kCompandingOff));
    Ctrl<QCheckBox>(kScrambling)->setChecked(!(h.options & kScramblingOff));
    Ctrl<QCheckBox>(kEmphasis)->setChecked(h.options & kEmphasisOn);
    // Under 1343 the identity is one decimal number cut by position: 200200120 gives prefix 200,
    // fleet 2001 and number 20. The other rules keep three separate fields.
    if (Personal().dialRule == kRule1343) {
        const QString identity = QString::number(Personal().identity1343);
        m_strPrefix = identity.left(3);
        m_strOwnFleet = identity.mid(3, 4);
        m_strOwnNumber = identity.mid(7);
    } else {
        m_strPrefix = QString::number(h.ownPrefix);
        m_strOwnFleet = QString::number(h.ownFleet);
        m_strOwnNumber = QString::number(h.ownNumber);
    }
    Ctrl<CSubEdit>(kPrefix)->setText(m_strPrefix);
    // The length limit may still be that of a previously loaded rule; a limit of 2 would cut 2001
    // to 20 in a plain setText. OnDialRuleChange sets the right limits below.
    FieldBinding::SetTextFitting(Ctrl<CSubEdit>(kOwnFleet), m_strOwnFleet);
    FieldBinding::SetTextFitting(Ctrl<CSubEdit>(kOwnNumber), m_strOwnNumber);
    FieldBinding::SetTextFitting(Ctrl<CSubEdit>(kGroupFleet), QString::number(h.groupFleet));
    g_nMptDialVariant = Personal().variant;
    m_strAlarm = QString::number(Personal().alarmAddress);
    FieldBinding::SetTextFitting(Ctrl<CSubEdit>(kAlarmAddress), m_strAlarm);
    OnDialRuleChange(true);
    ApplyCurrentGroup();
    // Taken after OnDialRuleChange, which may have corrected the texts. A stored own number of 150
    // under CPS-10 shows as 200 and is remembered as 200, so saving it untouched leaves 150 in
    // place. The values are positional and follow the member order of LoadedIdentity.
    m_loaded = {Rule(),
                Ctrl<CSubEdit>(kPrefix)->text(),
                Ctrl<CSubEdit>(kOwnFleet)->text(),
                Ctrl<CSubEdit>(kOwnNumber)->text(),
                Ctrl<CSubEdit>(kGroupFleet)->text(),
                Ctrl<CSubEdit>(kAlarmAddress)->text()};
}

void CMptOtherFrm::SaveIrregular() {
    if (!g_pMachineData) {
        return;
    }
    MPT_HUNT_INFO& h = Hunt();
    // With no button checked nothing is written and the stored variant stays.
    for (int v = 0; v < 6; ++v) {
        if (Ctrl<QRadioButton>(kSystemVariants[v])->isChecked()) {
            SetIfChanged(Extra().systemVariant, v);
        }
    }
    // Clears the three known bits and keeps the others: 0x61 with all three boxes ticked becomes
    // 0x81.
    uint8_t options = h.options & ~(kCompandingOff | kScramblingOff | kEmphasisOn);
    options |= Ctrl<QCheckBox>(kCompanding)->isChecked() ? 0 : kCompandingOff;
    options |= Ctrl<QCheckBox>(kScrambling)->isChecked() ? 0 : kScramblingOff;
    options |= Ctrl<QCheckBox>(kEmphasis)->isChecked() ? kEmphasisOn : 0;
    SetIfChanged(h.options, options);
    const QString prefix = Ctrl<CSubEdit>(kPrefix)->text();
    const QString fleet = Ctrl<CSubEdit>(kOwnFleet)->text();
    const QString number = Ctrl<CSubEdit>(kOwnNumber)->text();
    const QString groupFleet = Ctrl<CSubEdit>(kGroupFleet)->text();
    const QString alarmText = Ctrl<CSubEdit>(kAlarmAddress)->text();
    // Under the rule it loaded with, what the user left as the page showed it keeps its bytes.
    const bool sameRule = Rule() == m_loaded.rule;
    // A new rule counts as an edit even when the texts match, because the identity may then belong
    // in the other storage form.
    const bool identityEdited =
        !sameRule || prefix != m_loaded.prefix || fleet != m_loaded.ownFleet || number != m_loaded.ownNumber;
    if (identityEdited && Rule() == kRule1343) {
        // Prefix, fleet and number written one after the other; a value beyond 32 bits is not stored.
        bool ok = false;
        // Cutting the number apart again relies on three prefix and four fleet digits, which the
        // ranges 200..327 and 2001..6050 give. The largest accepted identity, 3276050899, still
        // fits in 32 bits.
        const qulonglong identity = (prefix + fleet + number).toULongLong(&ok);
        if (ok && identity <= 0xFFFFFFFFull) {
            SetIfChanged(Personal().identity1343, identity);
        }
    } else if (identityEdited && Rule() >= 0) {
        // Empty text converts to 0. The fleet is capped at 255 before SetIfChanged narrows it.
        SetIfChanged(h.ownPrefix, prefix.toUInt());
        SetIfChanged(h.ownFleet, std::min(fleet.toUInt(), 255u));
        SetIfChanged(h.ownNumber, number.toUInt());
    }
    // Not tied to a rule: the group fleet is also stored under 1343, where its edit is hidden.
    if (!sameRule || groupFleet != m_loaded.groupFleet) {
        SetIfChanged(h.groupFleet, std::min(groupFleet.toUInt(), 255u));
    }
    bool ok = false;
    const qulonglong alarm = alarmText.toULongLong(&ok);
    // Empty text fails the conversion and leaves the stored address as it was.
    if ((!sameRule || alarmText != m_loaded.alarm) && ok && alarm <= 0xFFFFFFFFull) {
        SetIfChanged(Personal().alarmAddress, alarm);
    }
}

// Sets the fallback together with the text; otherwise CheckAlarmAddress could bring back an
// address from the former rule.
void CMptOtherFrm::SetAlarmAddress(const QString& text) {
    m_strAlarm = text;
    Ctrl<CSubEdit>(kAlarmAddress)->setText(text);
}

// Fits the page to the selected rule. With loading set it only adjusts limits, visibility and
// out-of-range texts; after a user choice it also rebuilds the tables and puts default values in
// the edits.
void CMptOtherFrm::OnDialRuleChange(bool loading) {
    const int rule = Rule();
    if (rule < 0 || !g_pMachineData) {
        return;
    }
    // Picking the item that is already selected also raises activated. The comparison spares the
    // rebuild then, though the edits below still get their defaults.
    if (!loading && rule != Personal().dialRule) {
        // The pages that show the tables of the old rule close (writing back) before the tables are rebuilt.
        MptPageKit::ClosePagesShowing(
            {MPT_CONTACT_TABLE, MPT_CPS_DIAL_SCHEME_TABLE, MPT_GROUP_TABLE, MPT_CLUSTER_SLOT_LIST}, this);
        Changed(tablerules::MptDialRuleChanged(*g_pMachineData, rule));
        FillStandbyList(); // the rebuild made the group call the standby group
    }
    auto* fleet = Ctrl<CSubEdit>(kOwnFleet);
    if (!loading) {
        SetAlarmAddress(kDefaultAlarm);
    }
    if (rule == kRule1343) {
        PageText::Enable(this, {kVariant}, true);
        fleet->setMaxLength(4);
        // A two-digit fleet left from another rule, such as 20, becomes 2001, the lowest fleet
        // CheckOwnFleet accepts.
        if (fleet->text().toInt() < 2001) {
            m_strOwnFleet = QStringLiteral("2001");
            fleet->setText(m_strOwnFleet);
        }
        OnFleetSizeChange(loading);
        // Own fleets are looked up in the dial scheme table under this rule, so there is no
        // numeric range to give the spin.
        PageText::Show(this, {kOwnFleetSpin, kGroupFleet, kGroupFleetSpin, kGroupFleetLabel}, false);
        return;
    }
    PageText::Enable(this, {kVariant}, false);
    // Shortening the limit cuts the text before the test below: 2001 is already 20 and stays,
    // while 85 is reset to 20.
    fleet->setMaxLength(2);
    if (fleet->text().toInt() > 79) {
        m_strOwnFleet = QStringLiteral("20");
        fleet->setText(m_strOwnFleet);
    }
    OnFleetSizeChange(loading);
    PageText::Show(this, {kOwnFleetSpin, kGroupFleet, kGroupFleetSpin, kGroupFleetLabel}, true);
    const QString key = rule == 2 ? QStringLiteral("4610") : QStringLiteral("10");
    // The lists serve twice: their ends bound the spins here, and CheckOwnFleet and
    // CheckGroupFleet look entries up in them. They must therefore match the current rule before a
    // check runs.
    m_ownFleets.clear();
    m_groupFleets.clear();
    CUfApp::ParseRangeList(CUfApp::GetMpt1343DialPlan(key, u"0s"), m_ownFleets);
    CUfApp::ParseRangeList(CUfApp::GetMpt1343DialPlan(key, u"0g"), m_groupFleets);
    // An empty list has no front element; the spin then keeps its former range.
    if (!m_ownFleets.empty()) {
        Ctrl<CSubSpin>(kOwnFleetSpin)
            ->SetNumericRange(m_ownFleets.front(), CUfApp::GetLastWordListValue(m_ownFleets), 1);
    }
    if (!m_groupFleets.empty()) {
        Ctrl<CSubSpin>(kGroupFleetSpin)
            ->SetNumericRange(m_groupFleets.front(), CUfApp::GetLastWordListValue(m_groupFleets), 1);
    }
    // Skipped while loading, as it would hide the stored fleets.
    if (!loading) {
        m_strOwnFleet = QStringLiteral("20");
        fleet->setText(m_strOwnFleet);
        Ctrl<CSubEdit>(kGroupFleet)->setText(QStringLiteral("20"));
    }
}

// Fits the alarm address and own number to the rule and numbering variant. OnDialRuleChange calls
// it on both of its paths, so a rule change can also lead to the variant rebuild below.
void CMptOtherFrm::OnFleetSizeChange(bool loading) {
    const int rule = Rule();
    auto* alarm = Ctrl<CSubEdit>(kAlarmAddress);
    auto* number = Ctrl<CSubEdit>(kOwnNumber);
    if (rule == kRule1343) {
        if (alarm->text().size() == 8) {
            SetAlarmAddress(kDefaultAlarm);
        }
        // Item 0 stands for two-digit own numbers. The new limit cuts first: 250 becomes 25 and
        // stays, 950 becomes 95 and is reset to 20. Going back, 25 is below 200 and becomes 200.
        const bool two = Ctrl<QComboBox>(kVariant)->currentIndex() == 0;
        number->setMaxLength(two ? 2 : 3);
        if (two && number->text().toInt() > 89) {
            m_strOwnNumber = QStringLiteral("20");
            number->setText(m_strOwnNumber);
        } else if (!two && number->text().toInt() < 200) {
            m_strOwnNumber = QStringLiteral("200");
            number->setText(m_strOwnNumber);
        }
        const int variant = Ctrl<QComboBox>(kVariant)->currentIndex();
        // The stored variant is still the old one here, so choosing the same item again rebuilds
        // nothing. Pages close before the rebuild so that they write back into the tables they
        // were opened on.
        if (!loading && variant >= 0 && variant != Personal().variant) {
            MptPageKit::ClosePagesShowing(
                {MPT_CONTACT_TABLE, MPT1343_DIAL_SCHEME_TABLE, MPT_GROUP_TABLE, MPT_CLUSTER_SLOT_LIST}, this);
            Changed(tablerules::MptVariantChanged(*g_pMachineData, variant));
            FillStandbyList();
        }
        return;
    }
    if (alarm->text().size() > 8) {
        SetAlarmAddress(kDefaultAlarm);
    }
    number->setMaxLength(3);
    if (number->text().toInt() < 200) {
        m_strOwnNumber = QStringLiteral("200");
        number->setText(m_strOwnNumber);
    }
}

// Empty text converts to 0, falls outside the range and brings back the last accepted prefix.
void CMptOtherFrm::CheckPrefix() {
    auto* edit = Ctrl<CSubEdit>(kPrefix);
    const int v = edit->text().toInt();
    if (v >= 200 && v <= 327) {
        m_strPrefix = QString::number(v);
    }
    edit->setText(m_strPrefix);
}

void CMptOtherFrm::CheckOwnFleet() {
    auto* edit = Ctrl<CSubEdit>(kOwnFleet);
    const int v = edit->text().toInt();
    if (Rule() == kRule1343) {
        // Only the first fleet of an individual block of the MPT1343 dial schemes.
        bool found = false;
        for (size_t i = 0; i < MPT1343_DIAL_SCHEME_TABLE.Count() && !found; ++i) {
            const auto* s = g_pMachineData->At<MPT1343_DIAL_SCHEME_INFO>(MPT1343_DIAL_SCHEME_TABLE.Record(i));
            found = s->type == 0 && s->number <= 200 && s->firstFleet == v;
        }
        // Both conditions count: a block start outside 2001..6050 is refused too, and the last
        // accepted fleet returns.
        if (v >= 2001 && v <= 6050 && found) {
            m_strOwnFleet = QString::number(v);
        }
    } else {
        // The other rules do not refuse an entry but move it to a value from the parsed list.
        m_strOwnFleet = QString::number(
            CUfApp::IsInWordList(v, m_ownFleets) ? v : CUfApp::SnapToWordList(v, m_ownFleets));
    }
    edit->setText(m_strOwnFleet);
}

// Needs no remembered value, since an entry outside the list is replaced by a snapped one.
void CMptOtherFrm::CheckGroupFleet() {
    auto* edit = Ctrl<CSubEdit>(kGroupFleet);
    const int v = edit->text().toInt();
    edit->setText(QString::number(
        CUfApp::IsInWordList(v, m_groupFleets) ? v : CUfApp::SnapToWordList(v, m_groupFleets)));
}

void CMptOtherFrm::CheckOwnNumber() {
    auto* edit = Ctrl<CSubEdit>(kOwnNumber);
    const int v = edit->text().toInt();
    const bool two = Rule() == kRule1343 && Ctrl<QComboBox>(kVariant)->currentIndex() == 0;
    // With two-digit numbers 25 is accepted and 95 is refused; with three digits the range is
    // 200..899.
    if (two ? (v >= 20 && v <= 89) : (v >= 200 && v <= 899)) {
        m_strOwnNumber = QString::number(v);
    }
    edit->setText(m_strOwnNumber);
}

void CMptOtherFrm::CheckAlarmAddress() {
    auto* edit = Ctrl<CSubEdit>(kAlarmAddress);
    if (tablerules::IsValidMptAlarmAddress(edit->text(), Rule())) {
        // Going through a number drops leading zeros from the accepted text.
        m_strAlarm = QString::number(edit->text().toULongLong());
    }
    edit->setText(m_strAlarm);
}

// Changes the enabled state only; the address text stays and is still saved. LoadIrregular calls
// it too, because toggled is not raised when the box keeps its state.
void CMptOtherFrm::ApplyCurrentGroup() {
    const bool current = Ctrl<QCheckBox>(kCurrentGroup)->isChecked();
    PageText::Enable(this, {kAlarmAddress, kAlarmLabel}, !current);
}

void CMptOtherFrm::Changed(const CAreaSet& areas) {
    // An empty set means the rebuild touched nothing, so the data is not marked as modified.
    if (areas.Empty()) {
        return;
    }
    g_bDataModified = 1;
    AreaRefresh::ReloadPagesShowing(areas, this);
}
