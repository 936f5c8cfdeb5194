/*
 * Builds and runs the editing page for one signalling template at a time. The constructor creates
 * the controls and binds them to bytes of the template record, choosing the bindings by the
 * signalling set read when the page opens. Loading refills the telegram lists from machine data,
 * then lets the base class put the record into the controls, and ApplyRules brings captions and
 * enabled states into line. User clicks run the same update methods, so a change in a combo takes
 * effect at once. Decode boxes and telegram lists depend on other tables, which ShowsAnyOf names
 * besides the page's own.
 */
#include "pages/signalling/PersonalFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordArea.h"
#include "codeplug/areas/Dtmf.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/Personalities.h"
#include "codeplug/areas/TwoTone.h"
#include "codeplug/rules/PersonalityRules.h"
#include "common/Globals.h"
#include "common/ModelNames.h"
#include "common/UfApp.h"
#include "common/controls/NamedControl.h"
#include "common/controls/UfAppUi.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include <cstddef>
#include <cstring>

namespace {

using P = PERSONALITY_INFO;

constexpr int kFiveToneSetValue = 2;
constexpr int kTelegrams = 128;

// Describes one byte of a byte array inside the record as a field of its own: with k = 3 it is the
// byte at offset + 3.
FieldAt Element(size_t offset, int k) {
    return FieldAt{offset + static_cast<size_t>(k), 1};
}

// A free function, because its result goes to the base class constructor, before the page's own
// members exist. The signalling set matters only for the XR620; other models get one fixed title.
int PageTitle() {
    if (g_strRadioModel == models::kXR620) {
        return g_nSubTypeLow == kFiveToneSetValue ? 3426_txt : 3425_txt;
    }
    return 3420_txt;
}

// Telegram numbers start at 1 and records at 0, so telegram 1 is record 0. The inUse byte is 0 for
// an entry in use. Needs machine data, which callers check first.
bool TelegramInUse(int n) {
    return g_pMachineData
               ->At<FIVE_TONE_ENCODE_TEL_INFO>(
                   FIVE_TONE_ENCODE_TEL_SETTINGS.Record(static_cast<size_t>(n - 1)))
               ->inUse == 0;
}
// Gives 0xFF when no telegram is in use. That cannot be mistaken for a telegram, since the numbers
// stop at 128.
uint8_t LowestTelegramInUse() {
    for (int n = 1; n <= kTelegrams; ++n) {
        if (TelegramInUse(n)) {
            return static_cast<uint8_t>(n);
        }
    }
    return 0xFF;
}

const FIVE_TONE_DECODE_INFO* FiveToneDecode(int j) {
    return g_pMachineData->At<FIVE_TONE_DECODE_INFO>(FIVE_TONE_DECODE_TABLE.Record(static_cast<size_t>(j)));
}

template <class T>
T* Make(QWidget* parent, int id) {
    return Named(new T(parent), id);
}

} // namespace

// The base class is built before m_nSet is set, so its arguments read the global set directly; the
// body can rely on m_nSet. Controls are created first, since the bindings and connections further
// down look them up by id.
CPersonalFrm::CPersonalFrm()
    : CRecordPage(PageTitle(), g_nSubTypeLow == kFiveToneSetValue ? 92048_txt : 92037_txt,
                  {.table = PERSONALITY_TABLE,
                   .inUseOffset = offsetof(P, inUse),
                   .numberOffset = offsetof(P, personalityNumber),
                   .tabCaptionFormat = QStringLiteral("Per %1")}),
      m_nSet(g_nSubTypeLow) {
    // The decode group: the receive type above sixteen boxes in two rows of eight.
    auto* decode = SubGroup(kDecodeGroup, 0, 0);
    auto* decodeGrid = qobject_cast<QGridLayout*>(decode->layout());
    decodeGrid->addWidget(Make<QLabel>(decode, kReceiveTypeLabel), 0, 0, 1, 2);
    decodeGrid->addWidget(Make<QComboBox>(decode, kReceiveType), 0, 2, 1, 3);
    for (int j = 0; j < kDecodeEntries; ++j) {
        auto* box = Make<QCheckBox>(decode, kFirstDecode + j);
        box->setText(QString::number(j + 1));
        // Row 0 holds the receive type, so the boxes start at row 1: j = 10, captioned 11, lands
        // in row 2, column 2.
        decodeGrid->addWidget(box, 1 + j / 8, j % 8);
        // QCheckBox emits clicked for user actions but not for setChecked, so loading a record
        // does not run the handler, nor does the handler's own unticking.
        connect(box, &QCheckBox::clicked, this,
                [this, j](bool checked) { OnDecodeCheckClicked(j, checked); });
    }
    // Labels have no field binding, so they are added to the record's controls by hand, here and
    // for the groups below.
    m_recordControls.push_back(kReceiveTypeLabel);

    // The PTT group: BOT mode and telegram on one row, EOT telegram below.
    auto* ptt = SubGroup(kPttGroup, 1, 0);
    auto* pttGrid = qobject_cast<QGridLayout*>(ptt->layout());
    const std::pair<int, int> pttCombos[] = {{kBotMode, kBotModeLabel}, {kBotTelegram, kBotTelegramLabel}};
    for (int c = 0; c < 2; ++c) {
        pttGrid->addWidget(Make<QLabel>(ptt, pttCombos[c].second), 0, 2 * c);
        pttGrid->addWidget(Make<QComboBox>(ptt, pttCombos[c].first), 0, 2 * c + 1);
        m_recordControls.push_back(pttCombos[c].second);
    }
    pttGrid->addWidget(Make<QLabel>(ptt, kEotTelegramLabel), 1, 2);
    pttGrid->addWidget(Make<QComboBox>(ptt, kEotTelegram), 1, 3);
    m_recordControls.push_back(kEotTelegramLabel);

    // The encode group: calls 1 to 3 on the left, 4 to 6 on the right, and the sidetone box below.
    auto* encode = SubGroup(kEncodeGroup, 2, 0);
    auto* encodeGrid = qobject_cast<QGridLayout*>(encode->layout());
    encodeGrid->addWidget(Make<QLabel>(encode, kTelegramColumnLabel), 0, 2);
    encodeGrid->addWidget(Make<QLabel>(encode, kTelegramColumnLabel2), 0, 5);
    m_recordControls.push_back(kTelegramColumnLabel);
    m_recordControls.push_back(kTelegramColumnLabel2);
    // Type labels and type combos alternate in the id range, hence the step of 2, while telegram
    // ids are consecutive. For k = 4 (call 5) the label is 1083, the type 1084 and the telegram
    // 1094, in row 2 from column 3.
    for (int k = 0; k < kCalls; ++k) {
        const int row = 1 + k % 3;
        const int col = 3 * (k / 3);
        encodeGrid->addWidget(Make<QLabel>(encode, kFirstCallTypeLabel + 2 * k), row, col);
        encodeGrid->addWidget(Make<QComboBox>(encode, kFirstCallType + 2 * k), row, col + 1);
        encodeGrid->addWidget(Make<QComboBox>(encode, kFirstCallTelegram + k), row, col + 2);
        m_recordControls.push_back(kFirstCallTypeLabel + 2 * k);
        connect(Ctrl<QComboBox>(kFirstCallType + 2 * k), &QComboBox::activated, this,
                [this] { UpdateCallTelegrams(); });
    }
    encodeGrid->addWidget(Make<QCheckBox>(encode, kSidetone), 4, 0, 1, 3);

    // The fields the page never shows.
    auto* hidden = SubGroup(kHiddenGroup, 3, 0);
    // The group is hidden but its controls exist, because the bindings, the list filling and
    // UpdatePttControls still address them.
    hidden->hide();
    AddCombo(kBotCoding, kBotCodingLabel);
    AddCombo(kFiveToneClearDown, kFiveToneClearDownLabel);
    AddCombo(kPhoneClearDown, kPhoneClearDownLabel);
    AddCombo(kAuthorisation, kAuthorisationLabel);
    AddCheck(kAuthorisationReset);

    for (int j = 0; j < kDecodeEntries; ++j) {
        m_fields.push_back(Bind::Check(Element(offsetof(P, decodeDefinition), j)).On(kFirstDecode + j));
    }
    // Only the fields that the current set uses are bound. Set 4 binds the receive type by its
    // list position; set 3 binds nothing beyond the decode boxes.
    if (FiveToneSet()) {
        m_fields.push_back(Bind::ItemRef(VORL_MEMBER(P, onlineCodeMode)).On(kBotMode));
        m_fields.push_back(Bind::ItemRef(VORL_MEMBER(P, onlineCodeEncodeType)).On(kBotCoding));
        m_fields.push_back(Bind::ItemRef(VORL_MEMBER(P, onlineCodeTelegram)).On(kBotTelegram));
        m_fields.push_back(Bind::ItemRef(VORL_MEMBER(P, offlineCodeTelegram)).On(kEotTelegram));
        for (int k = 0; k < kCalls; ++k) {
            m_fields.push_back(Bind::ItemRef(Element(offsetof(P, callType), k)).On(kFirstCallType + 2 * k));
            m_fields.push_back(
                Bind::ItemRef(Element(offsetof(P, callTelegram), k)).On(kFirstCallTelegram + k));
        }
        m_fields.push_back(Bind::ItemRef(VORL_MEMBER(P, fiveToneDisconnectTelegram)).On(kFiveToneClearDown));
        m_fields.push_back(Bind::ItemRef(VORL_MEMBER(P, telephoneDisconnectTelegram)).On(kPhoneClearDown));
        m_fields.push_back(Bind::Check(VORL_MEMBER(P, fiveToneSidetone)).On(kSidetone));
        m_fields.push_back(Bind::ItemRef(VORL_MEMBER(P, authorization)).On(kAuthorisation));
        m_fields.push_back(Bind::Check(VORL_MEMBER(P, authorizationAutoReset)).On(kAuthorisationReset));
    } else if (m_nSet == 4) {
        m_fields.push_back(Bind::Index(VORL_MEMBER(P, receiveSignallingType)).On(kReceiveType));
    }

    // As with clicked, activated comes only from the user. After a load, ApplyRules has to call
    // these updates itself.
    connect(Ctrl<QComboBox>(kBotMode), &QComboBox::activated, this, [this] { UpdatePttControls(); });
    connect(Ctrl<QComboBox>(kReceiveType), &QComboBox::activated, this, [this] { UpdateDecodeChecks(); });
}

void CPersonalFrm::InitControls() {
    SetCaptions({{kReceiveTypeLabel, 3424_txt},
                 {kBotModeLabel, 3400_txt},
                 {kBotCodingLabel, 3401_txt},
                 {kBotTelegramLabel, 3402_txt},
                 {kEotTelegramLabel, 3403_txt},
                 {kTelegramColumnLabel, 3413_txt},
                 {kTelegramColumnLabel2, 3413_txt},
                 {kFiveToneClearDownLabel, 3414_txt},
                 {kPhoneClearDownLabel, 3415_txt},
                 {kSidetone, 3416_txt},
                 {kAuthorisationLabel, 3417_txt},
                 {kAuthorisationReset, 3419_txt},
                 {kEncodeGroup, 3421_txt},
                 {kDecodeGroup, 3422_txt}});
    Ctrl<QGroupBox>(kPttGroup)->setTitle(QStringLiteral("PTT"));
    // The six label texts have consecutive ids, 3404 to 3409, so call k + 1 takes 3404 + k. All
    // six type combos share one item list.
    for (int k = 0; k < kCalls; ++k) {
        SetCaptions({{kFirstCallTypeLabel + 2 * k, 3404_txt + k}});
        CUfAppUi::FillComboFromLangText(Ctrl<QComboBox>(kFirstCallType + 2 * k), 3412_txt);
    }
    CUfAppUi::FillComboFromLangText(Ctrl<QComboBox>(kBotMode), 3410_txt);
    CUfAppUi::FillComboFromLangText(Ctrl<QComboBox>(kBotCoding), 3411_txt);
    CUfAppUi::FillComboFromLangText(Ctrl<QComboBox>(kAuthorisation), 3418_txt);
    // The lists are filled before the base class initialises the page, so the combos already have
    // their items by then.
    FillTelegramLists();
    CRecordPage::InitControls();
    Control(kPttGroup)->setVisible(FiveToneSet());
    Control(kEncodeGroup)->setVisible(FiveToneSet());
    Control(kReceiveType)->setVisible(!FiveToneSet());
    Control(kReceiveTypeLabel)->setVisible(!FiveToneSet());
}

// Telegrams may have been switched on or off since the last load. Refilling clears each combo's
// selection, so it must come before the base class loads the record's values.
void CPersonalFrm::LoadControls() {
    FillTelegramLists();
    CRecordPage::LoadControls();
}

// Besides the templates themselves, the page shows telegrams in its lists and the in-use state of
// three decode tables through its boxes. An overlap with one of these areas is enough.
bool CPersonalFrm::ShowsAnyOf(const CAreaSet& areas) const {
    for (const ImageArea& a : {PERSONALITY_TABLE, FIVE_TONE_ENCODE_TEL_SETTINGS, FIVE_TONE_DECODE_TABLE,
                               TWO_TONE_DECODE_TABLE, DTMF_DECODE_TABLE}) {
        if (areas.Overlaps(a.offset, a.size)) {
            return true;
        }
    }
    return false;
}

void CPersonalFrm::FillTelegramLists() {
    // These three lists start with a fixed item of value 0, the value DefaultRecord gives them.
    // The BOT and call telegram lists have no such item.
    for (int id : {kEotTelegram, kFiveToneClearDown, kPhoneClearDown}) {
        Ctrl<QComboBox>(id)->clear();
        Ctrl<QComboBox>(id)->addItem(CUfApp::GetLangText(3423_txt), 0);
    }
    std::vector<int> telegramLists = {kBotTelegram};
    for (int k = 0; k < kCalls; ++k) {
        telegramLists.push_back(kFirstCallTelegram + k);
    }
    for (int id : telegramLists) {
        Ctrl<QComboBox>(id)->clear();
    }
    auto* receive = Ctrl<QComboBox>(kReceiveType);
    receive->clear();
    // Set 3 gets the single two-tone item; set 4 gets two-tone at position 0 and DTMF at position
    // 1, matching the byte bound by index. In other sets the list stays empty.
    if (m_nSet == 3 || m_nSet == 4) {
        receive->addItem(CUfApp::GetLangText(2011_txt), 0);
    }
    if (m_nSet == 4) {
        receive->addItem(QStringLiteral("DTMF"), 1);
    }
    // The return comes after the clearing, so no old telegram numbers stay in the lists when there
    // is nothing to fill them from.
    if (!FiveToneSet() || !g_pMachineData) {
        return;
    }
    // The three lists join the others only now, after their fixed item was added, so one loop
    // fills all ten.
    telegramLists.insert(telegramLists.end(), {kEotTelegram, kFiveToneClearDown, kPhoneClearDown});
    for (int n = 1; n <= kTelegrams; ++n) {
        if (TelegramInUse(n)) {
            for (int id : telegramLists) {
                // The telegram number is stored as item data because it differs from the row. With
                // telegrams 2 and 5 in use, 5 is at row 1 of the BOT list but at row 2 of the EOT
                // list.
                Ctrl<QComboBox>(id)->addItem(QStringLiteral(" %1").arg(n), n);
            }
        }
    }
}

void CPersonalFrm::DefaultRecord(int, uint8_t* record) {
    auto* p = reinterpret_cast<P*>(record);
    std::memset(p->decodeDefinition, 0, sizeof p->decodeDefinition);
    if (FiveToneSet()) {
        // With telegrams 3 and 7 in use, the BOT telegram and all six call telegrams start at 3;
        // with none in use they start at 0xFF.
        const uint8_t telegram = g_pMachineData ? LowestTelegramInUse() : 0xFF;
        p->onlineCodeMode = 0;
        p->onlineCodeEncodeType = 0;
        p->onlineCodeTelegram = telegram;
        p->offlineCodeTelegram = 0;
        std::memset(p->callType, 0, sizeof p->callType);
        std::memset(p->callTelegram, telegram, sizeof p->callTelegram);
        p->fiveToneDisconnectTelegram = 0;
        p->telephoneDisconnectTelegram = 0;
        p->fiveToneSidetone = 0;
        p->authorization = 0;
        p->authorizationAutoReset = 0;
    } else if (m_nSet == 4) {
        p->receiveSignallingType = 1; // DTMF
    }
}

CAreaSet CPersonalFrm::RecordRemoved(int number) {
    return tablerules::PersonalityRemoved(*g_pMachineData, number);
}

void CPersonalFrm::ApplyRules() {
    if (m_nSet == 3 && RecordInUse(Current())) {
        // Two-tone is the only receive type of this set: it is shown; the byte, which this set does not use,
        // keeps its value.
        Ctrl<QComboBox>(kReceiveType)->setCurrentIndex(0);
    }
    // This reads the receive type's current position, so the selection for set 3 must already be
    // made: with nothing selected, the DTMF entries would be consulted. It also runs for a
    // template not in use, to keep the group caption right.
    UpdateDecodeChecks();
    if (RecordInUse(Current())) {
        UpdatePttControls();
        UpdateCallTelegrams();
    }
}

// Each decode box is enabled while its decode entry is in use: the five-tone decode definitions, or outside
// the five-tone set the two-tone or DTMF decode entries by the receive type. A disabled box keeps its tick.
void CPersonalFrm::UpdateDecodeChecks() {
    // The caption also records which decode table applies and is tested again below. It is set
    // before the early return, so it is correct even when the boxes are left alone.
    int caption = 3422_txt;
    if (!FiveToneSet()) {
        caption = Ctrl<QComboBox>(kReceiveType)->currentIndex() == 0 ? 1695_txt : 5402_txt;
    }
    SetCaptions({{kDecodeGroup, caption}});
    if (!g_pMachineData || !RecordInUse(Current())) {
        return;
    }
    const bool twoTone = caption == 1695_txt;
    for (int j = 0; j < kDecodeEntries; ++j) {
        bool inUse = false;
        const auto entry = static_cast<size_t>(j);
        if (FiveToneSet()) {
            inUse = FiveToneDecode(j)->inUse == 0;
        } else if (twoTone) {
            inUse = g_pMachineData->At<TWO_TONE_DECODE_INFO>(TWO_TONE_DECODE_TABLE.Record(entry))->inUse == 0;
        } else {
            inUse = g_pMachineData->At<DTMF_DECODE_INFO>(DTMF_DECODE_TABLE.Record(entry))->inUse == 0;
        }
        Control(kFirstDecode + j)->setEnabled(inUse);
    }
}

// BOT coding type and BOT telegram are used unless BOT mode is its first item.
void CPersonalFrm::UpdatePttControls() {
    // A combo with nothing selected has position -1 and counts as off, like the first item.
    const bool on = RecordInUse(Current()) && Ctrl<QComboBox>(kBotMode)->currentIndex() > 0;
    for (int id : {kBotCoding, kBotCodingLabel, kBotTelegram, kBotTelegramLabel}) {
        Control(id)->setEnabled(on);
    }
}

// A call's telegram is used when its type is the second item.
void CPersonalFrm::UpdateCallTelegrams() {
    // For k = 2 (call 3), type combo 1080 controls telegram combo 1092. Positions 0 and -1 both
    // disable it.
    for (int k = 0; k < kCalls; ++k) {
        Control(kFirstCallTelegram + k)
            ->setEnabled(RecordInUse(Current()) &&
                         Ctrl<QComboBox>(kFirstCallType + 2 * k)->currentIndex() == 1);
    }
}

// With the five-tone set, a second decode definition may be ticked only while every five-tone decode
// definition in use belongs to one five-tone system.
void CPersonalFrm::OnDecodeCheckClicked(int entry, bool checked) {
    // Unticking is never refused, and outside the five-tone set there is no limit on ticks.
    if (!checked || !FiveToneSet() || !g_pMachineData) {
        return;
    }
    bool another = false;
    for (int j = 0; j < kDecodeEntries; ++j) {
        // A box that is disabled but still ticked counts as another tick too.
        another = another || (j != entry && Ctrl<QCheckBox>(kFirstDecode + j)->isChecked());
    }
    if (!another) {
        return;
    }
    // -1 means no definition in use has been seen yet, so the first one found cannot count as a
    // mix.
    int system = -1;
    bool mixed = false;
    for (int j = 0; j < kDecodeEntries; ++j) {
        const FIVE_TONE_DECODE_INFO* d = FiveToneDecode(j);
        if (d->inUse != 0) {
            continue;
        }
        // Comparing with the previous definition in use is enough, because mixed stays set once
        // true: systems 1, 2, 1 are caught at the second. Definitions in use count whether or not
        // their box is ticked.
        mixed = mixed || (system >= 0 && d->fiveToneSystem != system);
        system = d->fiveToneSystem;
    }
    if (mixed) {
        // Only the box just clicked is taken back; earlier ticks stay as they were.
        Ctrl<QCheckBox>(kFirstDecode + entry)->setChecked(false);
        CUfAppUi::ShowMessage(CUfApp::GetLangText(3427_txt));
    }
}
