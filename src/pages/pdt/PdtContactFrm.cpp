/*
 * Edits the PDT contact table in a grid and adds runs of contacts from a row of batch fields above
 * it. Text cells go through CommitText and list cells through CommitItem; both check a change in
 * full before it alters the call type or number, because group lists and other records refer to
 * contacts by entry number. When a change of type touches such references, the contact rules
 * report the areas changed and the pages showing them are reloaded. Record indexes here count from
 * 0, while the rules take entry numbers counted from 1.
 */
#include "pages/pdt/PdtContactFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtRecords.h"
#include "codeplug/rules/PdtContactRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/SubEdit.h"
#include "common/controls/UfAppUi.h"
#include "ui/PageForm.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

#include <cstring>
#include <set>

namespace {

using T = PDT_CONTACT_INFO;
constexpr int kNumberChars = 8;
constexpr int kDialTextChars = 31;
constexpr uint32_t kFixedNumber = 16777215;  // shown, never edited
constexpr uint8_t kUnlistedGroupSubType = 2; // the group lists, zones and common contacts do not take it
const QString kDigits = QStringLiteral("0123456789");

T* Contact(int index) {
    return g_pMachineData->At<T>(PDT_CONTACT_TABLE.Record(static_cast<size_t>(index)));
}
bool InUse(int index) {
    return Contact(index)->InUse(static_cast<size_t>(index));
}

QString NumberText(const T& c) {
    if (c.NumberIsText()) {
        // The length is bounded by the field, so a text that fills it without a closing zero is
        // still read correctly.
        return QString::fromLatin1(c.dialText,
                                   static_cast<qsizetype>(strnlen(c.dialText, sizeof c.dialText)));
    }
    return QString::number(c.number);
}
void SetDialText(T& c, const QString& text) {
    // Clearing first keeps digits of a longer old number from surviving: "123" copied over "98765"
    // would otherwise read "12365".
    std::memset(c.dialText, 0, sizeof c.dialText);
    const QByteArray bytes = text.toLatin1().left(kDialTextChars);
    std::memcpy(c.dialText, bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The same sub-type value has a different wording for individual and group contacts. Group
// sub-types 0 to 2 use three consecutive texts, and an unknown value shows as empty.
QString SubTypeText(const T& c) {
    if (c.callType == T::kIndividual) {
        switch (c.subType) {
        case 0:
            return CUfApp::GetLangText(3805_txt);
        case T::kPstn:
            return QStringLiteral("PSTN");
        case T::kPabx:
            return QStringLiteral("PABX");
        default:
            return {};
        }
    }
    return c.subType <= 2 ? CUfApp::GetLangText(6619_txt + c.subType) : QString();
}

std::vector<CRecordGridPage::Column> Columns() {
    using E = CRecordGridPage::Editor;
    // The number column is given the larger limit of 31 digits; eventFilter narrows it to eight
    // for contacts whose number is an integer.
    return {
        {3803_txt, 2950, E::Text, kDialTextChars, kDigits},
        {6618_txt, 1600, E::List, 0, {}},
        {3804_txt, 1100, E::List, 0, {}},
        {3802_txt, 2000, E::Text, 16, {}},
        {6605_txt, 0, E::List, 0, {}},
        {6629_txt, 0, E::List, 0, {}},
        {6630_txt, 0, E::List, 0, {}},
        {1804_txt, 0, E::List, 0, {}},
    };
}

// The fleet and member digits of a typed number, as integers.
struct Parts {
    int fleet;
    int member;
};
// The first three digits are skipped: "11120200" gives fleet 20 and member 200.
Parts Split(const QString& t) {
    return {t.mid(3, 2).toInt(), t.mid(5, 3).toInt()};
}

} // namespace

CPdtContactFrm::CPdtContactFrm()
    : CRecordGridPage(1474_txt, 0,
                      {.table = PDT_CONTACT_TABLE,
                       .numberOffset = offsetof(T, entry),
                       .order = PDT_CONTACT_ORDER,
                       .orderWidth = 2,
                       .listFullText = 6662_txt,
                       .nameColumn = kName,
                       .nameExistsText = 90018_txt,
                       .orderMode = CDisplayOrder::Mode::StoredOrSlots},
                      Columns()) {
    AddShownArea(PDT_GROUP_TABLE);
    auto* row = new QHBoxLayout;
    // The labels are made without text; InitControls finds them by the id in their object name and
    // sets the captions.
    const auto label = [this, row](int id) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::number(id));
        row->addWidget(l);
    };
    label(kBatchStartLabel);
    auto* start = new CSubEdit(this);
    start->setObjectName(QString::number(kBatchStart));
    start->SetAllowedChars(kDigits, true);
    start->setMaxLength(kNumberChars);
    row->addWidget(start);
    label(kBatchCountLabel);
    auto* count = new CSubEdit(this);
    count->setObjectName(QString::number(kBatchCount));
    count->SetAllowedChars(kDigits, true);
    count->setMaxLength(3);
    row->addWidget(count);
    label(kBatchTypeLabel);
    auto* type = new QComboBox(this);
    type->setObjectName(QString::number(kBatchType));
    row->addWidget(type);
    auto* add = new QPushButton(this);
    add->setObjectName(QString::number(kBatchAdd));
    // In a dialog an auto-default button would be pressed by Enter in one of the fields.
    add->setAutoDefault(false);
    row->addWidget(add);
    row->addStretch();
    // The cast is not checked at run time, so the base page's layout has to stay a box layout.
    static_cast<QBoxLayout*>(layout())->insertLayout(0, row);
    connect(add, &QPushButton::clicked, this, &CPdtContactFrm::OnBatchAdd);
    // Lets eventFilter see the cell editor being shown, which is when its length limit is set.
    Edit()->installEventFilter(this);
}

void CPdtContactFrm::InitControls() {
    CRecordGridPage::InitControls();
    setWindowTitle(QStringLiteral("PDT %1").arg(CUfApp::GetLangText(1474_txt)));
    if (QWidget* frame = Frame()) {
        frame->setWindowTitle(windowTitle());
    }
    PageText::SetCaptions(this, {{kBatchStartLabel, 6656_txt},
                                 {kBatchCountLabel, 6658_txt},
                                 {kBatchTypeLabel, 3804_txt},
                                 {kBatchAdd, 4241_txt}});
    PageText::FillCombo(Ctrl<QComboBox>(kBatchType), {3805_txt, 3806_txt});
    // Starts on the second item, which OnBatchAdd reads as group contacts.
    Ctrl<QComboBox>(kBatchType)->setCurrentIndex(1);
}

QString CPdtContactFrm::CellText(int index, int column) const {
    const T& c = *Contact(index);
    switch (column) {
    case kNumber:
        return NumberText(c);
    case kCallType:
        // Types 0 and 1 use consecutive texts; another stored value shows as empty.
        return c.callType <= 1 ? CUfApp::GetLangText(3805_txt + c.callType) : QString();
    case kSubType:
        return SubTypeText(c);
    case kName:
        return recordnames::SlotText(reinterpret_cast<const uint8_t*>(c.name), sizeof c.name);
    case kOption:
        return c.option == 0 ? CUfApp::GetLangText(90002_txt) : QString::number(c.option);
    case kFlag1:
    case kFlag2:
    case kFlag3:
        return CUfApp::GetLangText(c.flags[column - kFlag1] ? 90003_txt : 90004_txt);
    default:
        return {};
    }
}

// Each item carries the value to store, and CellItemData returns the contact's present value in
// the same coding. The two must stay in step, because CommitItem compares them to detect an
// unchanged choice.
void CPdtContactFrm::FillCellList(int index, int column, QComboBox* list) const {
    const T& c = *Contact(index);
    switch (column) {
    case kCallType:
        PageText::FillCombo(list, {3805_txt, 3806_txt});
        break;
    case kSubType:
        // The choice of sub-types depends on the call type, so the list is built from the contact
        // as it is now.
        if (c.callType == T::kIndividual) {
            list->addItem(CUfApp::GetLangText(3805_txt), 0);
            list->addItem(QStringLiteral("PSTN"), 1);
            list->addItem(QStringLiteral("PABX"), 2);
        } else if (c.callType == T::kGroup) {
            PageText::FillCombo(list, {6619_txt, 6620_txt, 6621_txt});
        }
        break;
    case kOption:
        list->addItem(CUfApp::GetLangText(90002_txt), 0);
        for (int i = 1; i <= 3; ++i) {
            list->addItem(QString::number(i), i);
        }
        break;
    case kFlag1:
    case kFlag2:
    case kFlag3:
        list->addItem(CUfApp::GetLangText(90003_txt), 1);
        list->addItem(CUfApp::GetLangText(90004_txt), 0);
        break;
    default:
        break;
    }
}

int CPdtContactFrm::CellItemData(int index, int column) const {
    const T& c = *Contact(index);
    switch (column) {
    case kCallType:
        return c.callType;
    case kSubType:
        return c.subType;
    case kOption:
        return c.option;
    case kFlag1:
    case kFlag2:
    case kFlag3:
        return c.flags[column - kFlag1] ? 1 : 0;
    default:
        // Text columns have no list value.
        return -1;
    }
}

// Keeps quiet when the page is not active; the callers give up the change either way.
void CPdtContactFrm::Refuse(int text) const {
    if (IsActive()) {
        CUfAppUi::ShowMessage(CUfApp::GetLangText(text));
    }
}

// Compares numbers as they are displayed, so dial texts count too and the call type makes no
// difference. If "100" and "101" are shown, a search from 100 gives 102. The contact being changed
// is in the set as well, so it does not get its own present number back.
uint32_t CPdtContactFrm::LowestUnshownNumber(uint32_t first) const {
    std::set<QString> shown;
    for (int i = 0; i < static_cast<int>(PDT_CONTACT_TABLE.Count()); ++i) {
        if (InUse(i)) {
            shown.insert(NumberText(*Contact(i)));
        }
    }
    uint32_t n = first;
    while (shown.count(QString::number(n))) {
        ++n;
    }
    return n;
}

void CPdtContactFrm::CommitText(int index, int column, const QString& text) {
    T& c = *Contact(index);
    if (column == kName) {
        recordnames::SetSlotText(reinterpret_cast<uint8_t*>(c.name), sizeof c.name, text,
                                 TextFiller(PDT_CONTACT_TABLE));
        return;
    }
    // Leaving an unchanged number returns before the checks, so a stored number that would fail
    // them brings no message.
    if (column != kNumber || text == NumberText(c)) {
        return;
    }
    // An eight-digit number in the individual range makes a group contact an ordinary individual one, as the
    // call type list does (and refused as it refuses); one in the group range makes an ordinary individual
    // contact a group contact. The call type changes only with a number that is taken. A PSTN or PABX number
    // is a phone number of any length: its digits are no fleet and member, and it never changes the type.
    const Parts p = text.size() == kNumberChars && !c.NumberIsText() ? Split(text) : Parts{0, 0};
    // Only a local copy changes for now; the record keeps its type until the number has passed all
    // checks below.
    uint8_t type = c.callType;
    // For a group contact, "11120200" splits into fleet 20 and member 200 and asks for an
    // individual one, while "11120900" on an individual contact asks for a group one.
    if (p.fleet >= 20 && p.fleet <= 65 && p.member >= 200 && p.member <= 899 && c.callType == T::kGroup) {
        // Both refusals protect the groups: the contact must not be the one whose loss empties a
        // group, and another group contact has to remain.
        if (tablerules::PdtContactEmptiesGroups(*g_pMachineData, index + 1)) {
            Refuse(3606_txt);
            return;
        }
        if (!tablerules::OtherPdtGroupContactExists(*g_pMachineData, index + 1)) {
            Refuse(80051_txt);
            return;
        }
        type = T::kIndividual;
    } else if (p.fleet >= 20 && p.fleet <= 99 && p.member >= 900 && p.member <= 999 &&
               c.callType == T::kIndividual) {
        type = T::kGroup;
    }
    // An empty text splits into fleet 0 and member 0, so it reaches this point without a type
    // change.
    if (text.isEmpty()) {
        Refuse(80032_txt);
        return;
    }
    const bool retyped = type != c.callType;
    // A dial text stays a text; for it neither the numeric value nor the conversion result
    // matters, so 31 digits are accepted.
    const bool asText = !retyped && c.NumberIsText();
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    // Zero is no call ID; a dial text of zeros is a phone number like any other.
    if (!asText && ok && value == 0) {
        Refuse(3603_txt);
        return;
    }
    // The conversion also fails when the digits overflow 64 bits.
    if (!asText && !ok) {
        Refuse(80032_txt);
        return;
    }
    // A dial number is stored as a 32-bit integer: one of more than eight digits would be stored cut.
    if (!asText && text.size() > kNumberChars) {
        Refuse(81258_txt);
        return;
    }
    if (!asText) {
        // A number has to be unique within its call type only, and the type compared is the one
        // the contact is about to have. An individual and a group contact may share a number, and
        // dial texts are not compared.
        for (int i = 0; i < static_cast<int>(PDT_CONTACT_TABLE.Count()); ++i) {
            const T& other = *Contact(i);
            if (i != index && InUse(i) && !other.NumberIsText() && other.number == value &&
                other.callType == type) {
                Refuse(3604_txt);
                return;
            }
        }
        c.number = static_cast<uint32_t>(value);
        std::memset(c.dialText, 0, sizeof c.dialText);
        // The type is written before the rule is called, so the rule finds the contact in its new
        // state. The sub-type returns to 0 because its values mean something else under the other
        // type.
        if (retyped) {
            c.callType = type;
            c.subType = 0;
            AreaRefresh::ReloadPagesShowing(tablerules::PdtContactRetyped(*g_pMachineData, index + 1), this);
        }
    } else {
        // The number field holds a marker, and the digits themselves are in dialText.
        c.number = T::kNumberAsText;
        SetDialText(c, text);
    }
}

void CPdtContactFrm::CommitItem(int index, int column, int itemData) {
    T& c = *Contact(index);
    const int entry = index + 1;
    // Without this, choosing the present call type again would give the contact a new number.
    if (itemData == CellItemData(index, column)) {
        return;
    }
    if (column == kCallType) {
        // Only a contact that leaves the group type is checked; turning an individual contact into
        // a group one takes nothing away from the groups.
        if (c.callType == T::kGroup) {
            if (tablerules::PdtContactEmptiesGroups(*g_pMachineData, entry)) {
                Refuse(3606_txt);
                return;
            }
            if (!tablerules::OtherPdtGroupContactExists(*g_pMachineData, entry)) {
                Refuse(80051_txt);
                return;
            }
        }
        const bool group = itemData != 0;
        // The old number belongs to the old type's range, so a new one is searched from the first
        // number of the new type.
        const uint32_t number = LowestUnshownNumber(group ? tablerules::kFirstPdtGroupNumber
                                                          : tablerules::kFirstPdtIndividualNumber);
        c.callType = group ? T::kGroup : T::kIndividual;
        c.subType = 0;
        c.number = number;
        std::memset(c.dialText, 0, sizeof c.dialText);
        AreaRefresh::ReloadPagesShowing(tablerules::PdtContactRetyped(*g_pMachineData, entry), this);
        return;
    }
    if (column == kSubType) {
        // The item whose wording is text 6534 also clears every reference to the contact.
        if (List()->currentText() == CUfApp::GetLangText(6534_txt)) {
            if (tablerules::PdtContactEmptiesGroups(*g_pMachineData, entry)) {
                Refuse(3606_txt);
                return;
            }
            // Another contact in use with the same displayed number or the same name refuses the
            // choice, whatever its call type.
            const QString number = NumberText(c);
            const QString name = CellText(index, kName);
            for (int i = 0; i < static_cast<int>(PDT_CONTACT_TABLE.Count()); ++i) {
                if (i != index && InUse(i) &&
                    (NumberText(*Contact(i)) == number || CellText(i, kName) == name)) {
                    Refuse(80049_txt);
                    return;
                }
            }
            c.subType = T::kPabx;
            AreaRefresh::ReloadPagesShowing(tablerules::PurgePdtContactReferences(*g_pMachineData, entry),
                                            this);
        }
        // A group sub-type the group lists do not take is refused as a call type change is.
        if (c.callType == T::kGroup && itemData == kUnlistedGroupSubType &&
            tablerules::PdtContactEmptiesGroups(*g_pMachineData, entry)) {
            Refuse(3606_txt);
            return;
        }
        // Read before the sub-type changes, since that change can decide whether the number is an
        // integer or a text.
        const QString shown = NumberText(c);
        c.subType = static_cast<uint8_t>(itemData);
        // An ordinary individual contact gets a fresh number, because a dial text may have any
        // length up to 31. Going to PSTN or PABX instead keeps the digits: 11120200 becomes the
        // dial text "11120200". A group contact keeps its number as it is.
        if (c.callType == T::kIndividual && itemData == 0) {
            c.number = LowestUnshownNumber(tablerules::kFirstPdtIndividualNumber);
            std::memset(c.dialText, 0, sizeof c.dialText);
        } else if (c.NumberIsText()) {
            c.number = T::kNumberAsText;
            SetDialText(c, shown);
        }
        AreaRefresh::ReloadPagesShowing(tablerules::PdtContactRetyped(*g_pMachineData, entry), this);
        return;
    }
    if (column == kOption) {
        c.option = static_cast<uint8_t>(itemData);
    } else if (column >= kFlag1 && column <= kFlag3) {
        c.flags[column - kFlag1] = static_cast<uint8_t>(itemData);
    }
}

CAreaSet CPdtContactFrm::InitNewRecord(int index) {
    return tablerules::InitPdtContact(*g_pMachineData, index);
}

// Individual contacts can be deleted as long as one contact remains. A group contact must also
// pass the two checks that guard a change of its call type.
bool CPdtContactFrm::CanDelete() const {
    if (Order().Count() < 2) {
        return false; // the last contact stays
    }
    const int index = RecordOfRow(Grid()->GetRow());
    // With no record in the current row there is nothing to check here.
    if (index < 0 || Contact(index)->callType != T::kGroup) {
        return true;
    }
    if (tablerules::PdtContactEmptiesGroups(*g_pMachineData, index + 1)) {
        CUfAppUi::ShowMessage(CUfApp::GetLangText(3608_txt));
        return false;
    }
    if (!tablerules::OtherPdtGroupContactExists(*g_pMachineData, index + 1)) {
        CUfAppUi::ShowMessage(CUfApp::GetLangText(80051_txt));
        return false;
    }
    return true;
}

CAreaSet CPdtContactFrm::RecordRemoved(int number) {
    // The number counts from 1, as the rules expect, so it is passed on without an offset.
    return tablerules::PurgePdtContactReferences(*g_pMachineData, number);
}

bool CPdtContactFrm::CellLocked(int row, int column) const {
    const int index = RecordOfRow(row);
    // The lock applies to the number as an integer; a dial text with the same digits can still be
    // edited.
    return column == kNumber && index >= 0 && !Contact(index)->NumberIsText() &&
           Contact(index)->number == kFixedNumber;
}

int CPdtContactFrm::EditorColumnFor(int row, int column) const {
    const int index = RecordOfRow(row);
    // An integer number always gives some text, so this concerns an empty dial text: a contact
    // without its number has the number cell opened first, whichever cell was chosen.
    return index >= 0 && CellText(index, kNumber).isEmpty() ? kNumber : column;
}

// The number editor takes eight digits, a PSTN or PABX number up to 31.
bool CPdtContactFrm::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Edit() && event->type() == QEvent::Show && Grid()->GetCol() == kNumber) {
        const int index = RecordOfRow(Grid()->GetRow());
        // Set at each showing because one editor serves both kinds of contact, and the limit
        // depends on the row it opens in.
        Edit()->setMaxLength(index >= 0 && Contact(index)->NumberIsText() ? kDialTextChars : kNumberChars);
    }
    return CRecordGridPage::eventFilter(watched, event);
}

void CPdtContactFrm::OnBatchAdd() {
    CAreaSet changed;
    const int refusal =
        tablerules::BatchAddPdtContacts(*g_pMachineData, Ctrl<QLineEdit>(kBatchStart)->text(),
                                        Ctrl<QComboBox>(kBatchType)->currentIndex() == 1,
                                        Ctrl<QLineEdit>(kBatchCount)->text().toInt(), &changed);
    if (refusal != 0) {
        CUfAppUi::ShowMessage(CUfApp::GetLangText(refusal));
        return;
    }
    // The grid has to be refilled before its rows are counted, or the new contacts would be
    // missing from the count.
    FillGrid();
    const int last = Grid()->GetRows() - 1;
    // Row 0 is the heading, so a last row of 1 or more means there is a contact to select.
    if (last >= 1) {
        Grid()->SetRow(last);
        // Starting at column 0 and extending the selection to the last column marks the whole row.
        Grid()->SetCol(0);
        Grid()->SetTopRow(last);
        Grid()->SetColSel(Grid()->GetCols() - 1);
    }
    AreaRefresh::ReloadPagesShowing(changed, this);
}
