// List entries made of a word and a record number ("System 1", "Ack 1", "Telegram 1") as the five-tone pages
// show them: the word and the number stand apart, in the English interface.
#include "SignallingPageTest.h"

#include "codeplug/areas/Dtmf.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/FiveToneSystems.h"
#include "pages/signalling/5TAutoAckFrm.h"
#include "pages/signalling/5TContactFrm.h"
#include "pages/signalling/5TDecodeDefineFrm.h"
#include "pages/signalling/5TEncodeSeqFrm.h"
#include "pages/signalling/5TEncodeTelFrm.h"

#include <functional>
#include <string>

namespace {

// The reference points into the live image, so a write through it is what a page opened later
// reads. Record is not deduced from the table; the caller has to name the struct that belongs to
// it.
template <class Record>
Record& First(TwoToneEnv& env, const ImageArea& table) {
    return *env.fixture.Image().At<Record>(table.Record(0));
}

// The first five-tone system, acknowledge entry, telegram and DTMF system in use, and one five-tone contact
// sent with telegram 1.
void UseFirstRecords(TwoToneEnv& env) {
    // Zero marks a record as in use, 0xFF as free.
    First<FIVE_TONE_SYSTEM_INFO>(env, FIVE_TONE_SYSTEM_TABLE).inUse = 0;
    First<FIVE_TONE_AUTO_ACK_INFO>(env, FIVE_TONE_AUTO_ACK_TABLE).inUse = 0;
    First<FIVE_TONE_ENCODE_TEL_INFO>(env, FIVE_TONE_ENCODE_TEL_SETTINGS).inUse = 0;
    First<DTMF_SYSTEM_INFO>(env, DTMF_SYSTEM_TABLE).inUse = 0;
    // Both contact areas are wiped first, so contact 1 is the sole one left.
    env.fixture.Image().FillArea(FIVE_TONE_CONTACT_TABLE, 0xFF);
    env.fixture.Image().FillArea(FIVE_TONE_CONTACT_ORDER, 0xFF);
    FIVE_TONE_CONTACT_INFO& c = First<FIVE_TONE_CONTACT_INFO>(env, FIVE_TONE_CONTACT_TABLE);
    recordnames::SetSlotText(c.name, sizeof c.name, QStringLiteral("Contact 1"), kErasedTextFiller);
    // Six bytes: the five digits and the terminating zero.
    std::memcpy(c.codeSequence, "12345", 6);
    c.telegram = 1;
    c.number = 1;
    uint8_t* order = env.fixture.Image().Area(FIVE_TONE_CONTACT_ORDER);
    // Bytes 1, 0 hold the value 1 with the low byte first, the layout SetOrderRow() writes for
    // two-tone contacts.
    order[0] = 1;
    order[1] = 0;
}

// The text of the list entry whose item data is the value.
QString Entry(QWidget* page, int list, int data) {
    auto* combo = Ui::ById<QComboBox>(page, list);
    if (!combo) {
        // A missing list yields a text that fails the comparison, where using the null pointer
        // would end the whole run.
        return QStringLiteral("(no list %1)").arg(list);
    }
    // The lookup goes by item data, not by position, and gives -1 if no item carries the value.
    const int index = combo->findData(data);
    return index < 0 ? QStringLiteral("(no entry)") : combo->itemText(index);
}

struct Case {
    const char* what;
    std::function<QString(TwoToneEnv&)> shown;
    const char* expected;
};

} // namespace

TEST(NumberedEntries, AWordAndARecordNumberStandApart) {
    // The five-tone system lists count their data from 0, so data 0 is "System 1"; the
    // acknowledge, telegram and telephone system lists use the record number itself, so data 1 is
    // "Ack 1".
    const Case cases[] = {
        {"decode definition: five-tone system",
         [](TwoToneEnv& env) {
             return Entry(env.Open<C5TDecodeDefineFrm>(), C5TDecodeDefineFrm::kSystem, 0);
         },
         "System 1"},
        {"decode definition: acknowledge entry",
         [](TwoToneEnv& env) {
             return Entry(env.Open<C5TDecodeDefineFrm>(), C5TDecodeDefineFrm::kAutoAck, 1);
         },
         "Ack 1"},
        {"auto acknowledge: answer telegram",
         [](TwoToneEnv& env) { return Entry(env.Open<C5TAutoAckFrm>(), C5TAutoAckFrm::kTelegram, 1); },
         "Telegram 1"},
        {"encoder sequence: five-tone system",
         [](TwoToneEnv& env) { return Entry(env.Open<C5TEncodeSeqFrm>(), C5TEncodeSeqFrm::kSystem, 0); },
         "System 1"},
        {"encoder telegram: telephone system",
         [](TwoToneEnv& env) {
             return Entry(env.Open<C5TEncodeTelFrm>(), C5TEncodeTelFrm::kTelephoneSystem, 1);
         },
         "System 1"},
        {"contacts: telegram cell",
         [](TwoToneEnv& env) {
             return env.Open<C5TContactFrm>()->Grid()->GetTextMatrix(1, C5TContactFrm::kTelegram);
         },
         "Telegram 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TwoToneEnv env;
        // A new environment per case keeps one page's edits from the next. The records must be set
        // before shown() opens the page, which fills its lists from them.
        UseFirstRecords(env);
        EXPECT_EQ(c.shown(env), QString::fromLatin1(c.expected));
    }
}
