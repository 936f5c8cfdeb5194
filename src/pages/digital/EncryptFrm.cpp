/*
 * Edits the privacy key table in place: a committed cell goes straight into the record in
 * g_pMachineData, and the grid text is made again from those records. A new key takes two steps,
 * since MayAdd draws its value into m_newValue and InitNewRecord later moves that value into the
 * slot. The switch and the length choices live in the table's header; their handlers write the
 * header first, then carry the change into keys or channels and reload the other pages showing
 * those areas. LoadHeader, the grid's own load and EnableControls run in that order, because the
 * last one reads what the first two set up.
 */
#include "pages/digital/EncryptFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PrivacyKeys.h"
#include "codeplug/rules/PrivacyKeyRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/SubEdit.h"
#include "common/controls/UfAppUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstddef>
#include <cstring>
#include <set>
#include <vector>

namespace {

using K = PRIVACY_KEY_INFO;
using tablerules::KeyBytes;
using tablerules::PRIVACY_KEY_RECORDS;

const QString kDefaultPrefix = QStringLiteral("Key ");
// Indexed by length type, like m_pLengths and the header's keyLengthFlags, so the order must match
// theirs.
constexpr int kLengthCaptions[tablerules::kKeyLengthTypes] = {1808_txt, 1809_txt, 1810_txt, 1811_txt,
                                                              1812_txt};

// Turns the grid's index from 0 into the key number from 1 that KeyRecord takes: index 0 is key
// number 1.
K* Key(int index) {
    return tablerules::KeyRecord(*g_pMachineData, index + 1);
}
PRIVACY_KEY_HEADER* Header() {
    return g_pMachineData->At<PRIVACY_KEY_HEADER>(PRIVACY_KEY_TABLE.offset);
}
// Two hexadecimal digits per byte, so a length of 16 bytes needs 32 digits.
int Digits(int lengthType) {
    return 2 * KeyBytes(lengthType);
}
QString LengthText(int lengthType) {
    return QStringLiteral("%1 %2").arg(8 * KeyBytes(lengthType)).arg(CUfApp::GetLangText(1805_txt));
}

// The order follows the Column enum, which starts at 1. The 64 characters of the value column fit
// the longest value, 32 bytes; EditorText narrows that to the length of the key being edited.
const std::vector<CRecordGridPage::Column> kColumns = {
    {1800_txt, 1800, CRecordGridPage::Editor::Text, 16, {}},
    {1807_txt, 1300, CRecordGridPage::Editor::List, 0, {}},
    {1803_txt, 6200, CRecordGridPage::Editor::Text, 64, QStringLiteral("0123456789ABCDEFabcdef")},
};

} // namespace

CEncryptFrm::CEncryptFrm()
    : CRecordGridPage(1804_txt, 92040_txt,
                      {.table = PRIVACY_KEY_RECORDS,
                       .numberOffset = offsetof(K, keyNumber),
                       .order = PRIVACY_KEY_ORDER,
                       .orderWidth = 1,
                       .listFullText = 1813_txt,
                       .nameColumn = kNumber, // names need not be unique: the never-edited column
                       .numberWidth = 1},
                      kColumns) {
    // The header with the switch and the length flags is not one of the grid's records, so its
    // bytes are added to the baseline separately.
    AddBaselineRange(PRIVACY_KEY_TABLE.offset, sizeof(PRIVACY_KEY_HEADER));
    auto* top = new QVBoxLayout;
    auto* first = new QHBoxLayout;
    m_pEncryption = new QCheckBox(this);
    m_pEncryption->setObjectName(QString::number(kEncryption));
    first->addWidget(m_pEncryption);
    first->addStretch();
    m_pShowKeys = new QCheckBox(this);
    m_pShowKeys->setObjectName(QString::number(kShowKeys));
    first->addWidget(m_pShowKeys);
    top->addLayout(first);
    auto* lengths = new QHBoxLayout;
    for (int t = 0; t < tablerules::kKeyLengthTypes; ++t) {
        m_pLengths[t] = new QRadioButton(this);
        m_pLengths[t]->setObjectName(QString::number(kFirstLengthChoice + t));
        lengths->addWidget(m_pLengths[t]);
        // The signal is clicked, not toggled: Qt sends it for a user's click but not for
        // setChecked, so LoadHeader can set the buttons without starting a resize of the keys.
        connect(m_pLengths[t], &QRadioButton::clicked, this, [this, t] { OnLengthChosen(t); });
    }
    lengths->addStretch();
    top->addLayout(lengths);
    static_cast<QVBoxLayout*>(layout())->insertLayout(0, top);
    connect(m_pEncryption, &QCheckBox::clicked, this, &CEncryptFrm::OnEncryptionClicked);
    connect(m_pShowKeys, &QCheckBox::clicked, this, &CEncryptFrm::OnShowKeysClicked);
    // After the grid added or deleted a row: Delete only while more than one key is left.
    for (int id : {kAdd, kDelete}) {
        // Qt runs slots in the order they were connected, so this one follows any that the base
        // constructor connected and counts the keys after their change.
        connect(Ctrl<QPushButton>(id), &QPushButton::clicked, this, &CEncryptFrm::EnableControls);
    }
}

// Takes key digits out of the page's memory and controls as it closes. While the keys are masked
// the cells hold only asterisks, so the grid needs blanking only when they were shown.
CEncryptFrm::~CEncryptFrm() {
    explicit_bzero(m_newValue, sizeof m_newValue);
    Edit()->clear();
    if (m_bShowKeys) {
        for (int row = 1; row < Grid()->GetRows(); ++row) {
            Grid()->SetTextMatrix(row, kKey, QString());
        }
    }
}

// ---- cells ------------------------------------------------------------------------------------------------

QString CEncryptFrm::KeyText(int index) const {
    // Only the bytes that the length type covers are turned into text; the rest of the value field
    // does not belong to the key.
    const K* k = Key(index);
    return CBase::BytesToHexText(
        std::span<const uint8_t>(k->value, static_cast<size_t>(KeyBytes(k->lengthType))));
}

QString CEncryptFrm::CellText(int index, int column) const {
    const K* k = Key(index);
    switch (column) {
    case kName:
        return recordnames::SlotText(k->name, sizeof k->name);
    case kLength:
        return LengthText(k->lengthType);
    case kKey:
        // The mask has one asterisk per digit, so a 16-byte key still shows its length as 32
        // asterisks.
        return m_bShowKeys ? KeyText(index) : QString(Digits(k->lengthType), QLatin1Char('*'));
    default:
        return {};
    }
}

QString CEncryptFrm::EditorText(int row, int column) const {
    const int index = RecordOfRow(row);
    if (column != kKey || index < 0) {
        return CRecordGridPage::EditorText(row, column);
    }
    Edit()->setMaxLength(Digits(Key(index)->lengthType)); // a key's digits, no more
    return KeyText(index);
}

// Offers the lengths from type 0 up to the one chosen in the header, with the type as item data.
// CommitItem checks the same limit again.
void CEncryptFrm::FillCellList(int, int column, QComboBox* list) const {
    if (column == kLength) {
        for (int t = 0; t <= ChosenLength(); ++t) {
            list->addItem(LengthText(t), t);
        }
    }
}

int CEncryptFrm::CellItemData(int index, int column) const {
    return column == kLength ? Key(index)->lengthType : -1;
}

// A key is taken only with exactly the digits of its length; anything shorter or longer gives back
// the stored key. The message appears only while the page is active, but the text is put back
// either way.
QString CEncryptFrm::ClampCellText(int column, const QString& text) const {
    const int index = RecordOfRow(Grid()->GetRow());
    if (column != kKey || index < 0 || text.size() == Digits(Key(index)->lengthType)) {
        return text;
    }
    if (IsActive()) {
        CUfAppUi::ShowMessage(CUfApp::GetLangText(1816_txt));
    }
    return KeyText(index); // the key as it was
}

void CEncryptFrm::CommitText(int index, int column, const QString& text) {
    K* k = Key(index);
    if (column == kName) {
        // The digit count is checked here as well as in ClampCellText, because SetKeyValue reads
        // KeyBytes bytes and a shorter text would leave part of the buffer unset.
        recordnames::SetSlotText(k->name, sizeof k->name, text, TextFiller(PRIVACY_KEY_TABLE));
    } else if (column == kKey && text.size() == Digits(k->lengthType)) {
        uint8_t bytes[32];
        CBase::HexTextToBytes(bytes, 0, text);
        tablerules::SetKeyValue(*k, bytes, KeyBytes(k->lengthType));
        explicit_bzero(bytes, sizeof bytes);
    }
}

void CEncryptFrm::CommitItem(int index, int column, int itemData) {
    // An item outside the offered lengths is ignored without a message; the message is for a
    // resize that failed.
    if (column == kLength && itemData >= 0 && itemData <= ChosenLength() &&
        !tablerules::ResizeKey(*Key(index), itemData)) {
        CUfAppUi::ShowMessage(CUfApp::GetLangText(1815_txt));
    }
}

// ---- add and delete ---------------------------------------------------------------------------------------

bool CEncryptFrm::MayAdd() {
    // The value is drawn before any slot is touched, so a failed draw refuses the key and leaves
    // the table as it was. The local copy is wiped once the value is in m_newValue.
    K drawn{};
    if (!tablerules::NewKeyValue(drawn, ChosenLength())) {
        CUfAppUi::ShowMessage(CUfApp::GetLangText(1815_txt));
        return false;
    }
    m_nNewLength = drawn.lengthType;
    std::memcpy(m_newValue, drawn.value, sizeof m_newValue);
    explicit_bzero(&drawn, sizeof drawn);
    return true;
}

// Relies on a successful MayAdd just before it, as it uses up m_newValue and m_nNewLength and
// wipes the value afterwards.
CAreaSet CEncryptFrm::InitNewRecord(int index) {
    K* k = Key(index);
    // The fill also sets the key number to 0xFF, which matches no slot, so the name search below
    // passes over the new record itself.
    std::memset(k, 0xFF, sizeof *k);
    // Finds the lowest free number for the default name. With keys named "Key 1", "Key 3" and
    // "Spare" the set holds 1 and 3, and the new key becomes "Key 2".
    std::set<long long> used;
    for (int i = 0; i < tablerules::kPrivacyKeys; ++i) {
        const QString name = Key(i)->keyNumber == i + 1 ? CellText(i, kName) : QString();
        if (name.size() > kDefaultPrefix.size() && name.startsWith(kDefaultPrefix) &&
            CBase::IsDigitsOnly(name.mid(kDefaultPrefix.size()))) {
            used.insert(name.mid(kDefaultPrefix.size()).toLongLong());
        }
    }
    int n = 1;
    while (used.count(n)) {
        ++n;
    }
    recordnames::SetSlotText(k->name, sizeof k->name, kDefaultPrefix + QString::number(n),
                             TextFiller(PRIVACY_KEY_TABLE));
    k->lengthType = static_cast<uint8_t>(m_nNewLength);
    tablerules::SetKeyValue(*k, m_newValue, KeyBytes(m_nNewLength));
    explicit_bzero(m_newValue, sizeof m_newValue);
    return {};
}

bool CEncryptFrm::CanDelete() const {
    return Order().Count() >= 2; // the last key stays
}

CAreaSet CEncryptFrm::RecordRemoved(int number) {
    return tablerules::PrivacyKeyRemoved(*g_pMachineData, number);
}

// ---- header -----------------------------------------------------------------------------------------------

int CEncryptFrm::ChosenLength() const {
    // The first flag that is set wins, and with none set type 0 applies, so callers always get a
    // valid type.
    for (int t = 0; t < tablerules::kKeyLengthTypes; ++t) {
        if (Header()->keyLengthFlags[t] == 1) {
            return t;
        }
    }
    return 0;
}

void CEncryptFrm::LoadHeader() {
    m_pEncryption->setText(CUfApp::GetLangText(1804_txt));
    m_pShowKeys->setText(CUfApp::GetLangText(1814_txt));
    m_pEncryption->setChecked(Header()->encryption == 1);
    for (int t = 0; t < tablerules::kKeyLengthTypes; ++t) {
        m_pLengths[t]->setText(CUfApp::GetLangText(kLengthCaptions[t]));
        m_pLengths[t]->setChecked(Header()->keyLengthFlags[t] == 1);
    }
}

void CEncryptFrm::EnableControls() {
    const bool on = m_pEncryption->isChecked();
    for (QRadioButton* r : m_pLengths) {
        r->setEnabled(on);
    }
    Grid()->setEnabled(on);
    // Add and Delete depend on the number of keys as well as on the switch, so this must run again
    // after each change to either.
    Control(kAdd)->setEnabled(on && !Order().IsFull());
    Control(kDelete)->setEnabled(on && Order().Count() > 1);
}

void CEncryptFrm::LoadControls() {
    // Cleared before the base class fills the grid, because CellText reads it for each key cell.
    m_bShowKeys = false; // the keys are masked at every opening
    m_pShowKeys->setChecked(false);
    LoadHeader();
    CRecordGridPage::LoadControls();
    EnableControls();
}

void CEncryptFrm::RefreshFromImage(int topic) {
    LoadHeader();
    CRecordGridPage::RefreshFromImage(topic);
    EnableControls();
}

void CEncryptFrm::OnEncryptionClicked() {
    const bool on = m_pEncryption->isChecked();
    Header()->encryption = on ? 1 : 0;
    CAreaSet changed{PRIVACY_KEY_TABLE};
    // Switching off also changes data outside this table, so the areas reported by the rule join
    // the set of pages to reload. Switching on changes only the header.
    if (!on) {
        changed.Add(tablerules::EncryptionSwitchedOff(*g_pMachineData));
    }
    EnableControls();
    AreaRefresh::ReloadPagesShowing(changed, this);
}

void CEncryptFrm::OnLengthChosen(int type) {
    // Every key is brought to the length, or none is: a failed random draw puts the table back.
    std::vector<uint8_t> before(g_pMachineData->Area(PRIVACY_KEY_TABLE),
                                g_pMachineData->Area(PRIVACY_KEY_TABLE) + PRIVACY_KEY_TABLE.size);
    // Exactly one flag is left set: type 2 gives 0, 0, 1, 0, 0.
    for (int t = 0; t < tablerules::kKeyLengthTypes; ++t) {
        Header()->keyLengthFlags[t] = t == type ? 1 : 0;
    }
    bool ok = true;
    // Slots in use carry their own number; the others are skipped. Keys already of the chosen
    // length keep their value, and the loop stops at the first failure.
    for (int i = 0; i < tablerules::kPrivacyKeys && ok; ++i) {
        if (Key(i)->keyNumber == i + 1 && Key(i)->lengthType != type) {
            ok = tablerules::ResizeKey(*Key(i), type);
        }
    }
    if (!ok) {
        // The copy was taken before the flags changed, so this brings back the old length choice
        // together with the old keys.
        std::memcpy(g_pMachineData->Area(PRIVACY_KEY_TABLE), before.data(), before.size());
        CUfAppUi::ShowMessage(CUfApp::GetLangText(1815_txt));
    }
    // The copy holds key values, so it is wiped before the vector frees it.
    explicit_bzero(before.data(), before.size());
    LoadHeader();
    // Runs after a failure too, so that the buttons return to the length still stored.
    RefreshFromImage(0);
    AreaRefresh::ReloadPagesShowing(CAreaSet{PRIVACY_KEY_TABLE}, this);
}

void CEncryptFrm::OnShowKeysClicked() {
    m_bShowKeys = m_pShowKeys->isChecked();
    RefreshFromImage(0);
}
