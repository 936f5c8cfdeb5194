/*
 * Turns codeplug records into pairs of text and number for the key and short-cut pages. A call
 * mode leads either to a digital call type and its contacts or to the targets of an analog mode,
 * and a digital call may also name a message. The number in an item has a meaning that varies by
 * list: a mode or type code, a contact's own number, a record number from 1 or a message word.
 * Nothing here changes the codeplug or keeps state between calls.
 */
#include "pages/general/KeyEntryLists.h"

#include "codeplug/AreaMap.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/Dtmf.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/Mdc.h"
#include "codeplug/areas/TwoTone.h"
#include "codeplug/rules/DmrMessageRules.h"
#include "codeplug/rules/KeyEntryRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/UfApp.h"

#include <cstddef>

namespace KeyEntryLists {

namespace {

constexpr uint8_t kPrivate = 0;
constexpr uint8_t kGroup = 1;
// Zero marks a record in use; records with another value are skipped.
constexpr uint8_t kInUse = 0;

template <class Record>
const Record* RecordOf(const CMachineData& data, const ImageArea& table, size_t index) {
    static_assert(sizeof(Record) <= 64 * 1024);
    // Points straight into the image without copying, so the result lasts only as long as that
    // data. The index is not checked here; callers stay below Count().
    return reinterpret_cast<const Record*>(data.Data() + table.Record(index));
}

QString Numbered(const char* format, int n) {
    return QString::asprintf(format, n);
}

} // namespace

Items CallModes(bool shortCuts, int subTypeLow) {
    const bool fiveTone = subTypeLow == 2;
    Items items = {{CUfApp::GetLangText(1437_txt), kNone}, {CUfApp::GetLangText(1516_txt), kDigital}};
    if (fiveTone) {
        // On this variant the call keys are left with none and digital.
        if (shortCuts) {
            items.push_back({CUfApp::GetLangText(1517_txt), kFiveTone});
        }
        return items;
    }
    items.push_back({CUfApp::GetLangText(1518_txt), kMdc});
    items.push_back({CUfApp::GetLangText(1519_txt), kTwoTone});
    items.push_back({CUfApp::GetLangText(1520_txt), kDtmf});
    return items;
}

Items CallTypes(const CMachineData& data, bool shortCuts) {
    Items items;
    bool privateMet = false;
    bool groupMet = false;
    // Stops once both kinds are found. If the first contact is a group, the list starts with 2,
    // and 0 and 1 follow when a private contact turns up; contacts of other types add nothing.
    for (size_t i = 0; i < DMR_CONTACT_TABLE.Count() && !(privateMet && groupMet); ++i) {
        const uint8_t type = RecordOf<DIGITAL_CONTACT_INFO>(data, DMR_CONTACT_TABLE, i)->callType;
        if (type == kPrivate && !privateMet) {
            privateMet = true;
            items.push_back({CUfApp::GetLangText(1526_txt), 0});
            items.push_back({CUfApp::GetLangText(1527_txt), 1});
            if (shortCuts) {
                items.push_back({CUfApp::GetLangText(1612_txt), 4});
                items.push_back({CUfApp::GetLangText(1615_txt), 5});
                items.push_back({CUfApp::GetLangText(1614_txt), 6});
                items.push_back({CUfApp::GetLangText(1613_txt), 7});
            }
        } else if (type == kGroup && !groupMet) {
            groupMet = true;
            items.push_back({CUfApp::GetLangText(1528_txt), 2});
        }
    }
    items.push_back({CUfApp::GetLangText(1523_txt), kCallWithMessage});
    return items;
}

Items Contacts(const CMachineData& data, int callType) {
    Items items;
    for (size_t i = 0; i < DMR_CONTACT_TABLE.Count(); ++i) {
        const auto* c = RecordOf<DIGITAL_CONTACT_INFO>(data, DMR_CONTACT_TABLE, i);
        if (tablerules::KeyCallTypeCalls(callType, c->callType)) {
            items.push_back({recordnames::SlotText(c->name, sizeof c->name), c->number});
        }
    }
    return items;
}

Items SignallingTargets(const CMachineData& data, int mode) {
    Items items;
    switch (mode) {
    case kFiveTone:
        for (size_t i = 0; i < FIVE_TONE_ENCODE_TEL_SETTINGS.Count(); ++i) {
            if (RecordOf<FIVE_TONE_ENCODE_TEL_INFO>(data, FIVE_TONE_ENCODE_TEL_SETTINGS, i)->inUse ==
                kInUse) {
                const int n = static_cast<int>(i) + 1;
                items.push_back({Numbered("5Tone Telegram %d", n), n});
            }
        }
        break;
    case kMdc:
        for (size_t i = 0; i < MDC_STATUS_TABLE.Count(); ++i) {
            if (RecordOf<MDC_STATUS_INFO>(data, MDC_STATUS_TABLE, i)->inUse == kInUse) {
                const int n = static_cast<int>(i) + 1;
                items.push_back({Numbered("MDC Status %d", n), n});
            }
        }
        for (size_t i = 0; i < MDC_SHORT_MESSAGE_TABLE.Count(); ++i) {
            if (RecordOf<MDC_SHORT_MESSAGE_INFO>(data, MDC_SHORT_MESSAGE_TABLE, i)->inUse == kInUse) {
                const int n = static_cast<int>(i) + 1;
                // Messages share one number range with the statuses: message 1 is 129, so it
                // cannot be taken for status 1.
                items.push_back({Numbered("MDC Message %d", n), 128 + n});
            }
        }
        break;
    case kTwoTone:
        for (size_t i = 0; i < TWO_TONE_CONTACT_TABLE.Count(); ++i) {
            const auto* c = RecordOf<TWO_TONE_CONTACT_INFO>(data, TWO_TONE_CONTACT_TABLE, i);
            // Here a contact number within the table size, not an inUse byte, tells that the
            // record is filled.
            if (c->number >= 1 && c->number <= TWO_TONE_CONTACT_TABLE.Count()) {
                // The key names the record, not the contact's own number.
                items.push_back({recordnames::SlotText(c->name, sizeof c->name), static_cast<int>(i) + 1});
            }
        }
        break;
    case kDtmf:
        for (size_t i = 0; i < DTMF_CALL_TABLE.Count(); ++i) {
            if (RecordOf<DTMF_CALL_INFO>(data, DTMF_CALL_TABLE, i)->inUse == kInUse) {
                const int n = static_cast<int>(i) + 1;
                items.push_back({Numbered("DTMF Call List %d", n), n});
            }
        }
        break;
    default:
        break;
    }
    return items;
}

Items Messages(const CMachineData& data) {
    Items items;
    const QString quick = CUfApp::GetLangText(1521_txt);
    for (int n = 1; n <= tablerules::kQuickTexts; ++n) {
        // Empty texts are left out but the numbering is kept: if only text 2 is empty, 1 is
        // followed by 3.
        if (!tablerules::QuickText(data, n).isEmpty()) {
            items.push_back({quick + Numbered(" %d", n), n});
        }
    }
    const QString status = CUfApp::GetLangText(1522_txt);
    const uint8_t* numbers = data.Area(DMR_STATUS_MESSAGE_NUMBER);
    for (int i = 0; i < tablerules::kStatusMessages; ++i) {
        // Two bytes per record, low byte first.
        const int v = numbers[2 * i] | (numbers[2 * i + 1] << 8);
        if (v >= 1 && v <= tablerules::kStatusMessages) {
            // The text shows the record's place, the word its stored number: record 3 holding
            // number 7 is listed as 3 with word 135.
            items.push_back({status + Numbered(" %d", i + 1), kStatusWordBase + v});
        }
    }
    return items;
}

std::optional<QString> MessageText(const CMachineData& data, int word) {
    if (word >= 1 && word <= tablerules::kQuickTexts) {
        return tablerules::QuickText(data, word);
    }
    // Reverses the words that Messages hands out: 135 asks for status number 7. The base value 128
    // itself names no status.
    if (word > kStatusWordBase && word <= kStatusWordBase + tablerules::kStatusMessages) {
        return tablerules::StatusText(data, word - kStatusWordBase);
    }
    // Differs from an empty string, so a caller can tell a word that names no message from a
    // message without text.
    return std::nullopt;
}

} // namespace KeyEntryLists
