/*
 * Moves the MDC systems, calls, short messages and status messages between fixed tables in the
 * codeplug image and record lists stored as nodes under /4. Each table has a default fill, a
 * loader and a saver, and the block at the end registers them by codeplug step. A saver picks the
 * rows in use and packs each into a fixed-size record. A loader erases its table to 0xFF and puts
 * each record into a row chosen by the number it carries, or applies the defaults when the list
 * node is absent. Calls, short messages and statuses also get a bitmap of used rows in the node
 * after their list, which the loaders do not read.
 */
#include "codeplug/areas/Mdc.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AreaKit.h"

using namespace areakit;

namespace {

// These four give a typed pointer to row i of their table inside the image, so writing through it
// changes the codeplug directly. The index is zero-based, while the numbers stored in the records
// start at 1.
constexpr auto System = TableRecord<MDC_SYSTEM_INFO, MDC_SYSTEM_TABLE>;
constexpr auto Call = TableRecord<MDC_CALL_INFO, MDC_CALL_TABLE>;
constexpr auto Message = TableRecord<MDC_SHORT_MESSAGE_INFO, MDC_SHORT_MESSAGE_TABLE>;
constexpr auto Status = TableRecord<MDC_STATUS_INFO, MDC_STATUS_TABLE>;
// Calls have no in-use byte, so the number itself decides whether a row is held. An erased row
// reads 0xFFFF, which falls outside 1..512 and counts as free, as does 0.
bool CallHeld(CMachineData& d, size_t i) {
    const uint16_t n = Call(d, i)->number;
    return n >= 1 && n <= 512;
}

// The list node of a loader, 0 when absent (the loader then applies its defaults). A list node without a
// written child loads as an empty table.
int32_t FindList(RECFILE file, const char* path) {
    return RecTreeFindPath(file, path);
}

// N is the bitmap size in bytes, so it covers N * 8 rows: 64 bytes for 512 calls, 8 bytes for 64
// messages or statuses. The entries of marked are zero-based row indexes and must stay below N *
// 8, because MarkBitmap is given no size. With no rows marked, an all-zero bitmap is still
// written.
template <size_t N>
bool WriteBitmap(RECFILE file, int32_t parent, uint16_t id, const std::vector<size_t>& marked) {
    uint8_t bitmap[N] = {};
    for (size_t i : marked) {
        MarkBitmap(bitmap, i);
    }
    return WriteChild(file, parent, id, {bitmap, N});
}

} // namespace

// ---- systems ----------------------------------------------------------------------------------------------

void SetMdcSystemDefaults(CMachineData& d) {
    // Erasing the table marks its rows as free, since inUse becomes 0xFF. Row 0 is then zeroed as
    // a whole, so the fields not set below start at 0 and not at 0xFF.
    std::memset(d.Area(MDC_SYSTEM_TABLE), 0xFF, MDC_SYSTEM_TABLE.size);
    MDC_SYSTEM_INFO* s = System(d, 0);
    *s = MDC_SYSTEM_INFO{};
    s->primaryId = 0x0001;
    s->groupId = 0x0001;
    s->ctcssDcsTransmit = 1;
    s->displayDecodedId = 1;
    s->pttShortSidetone = 1;
    s->radioCheckDecode = 1;
    s->callAlertTone = 2;
    s->carrierPresetTime = 20;
    s->preambleSyncLength = 5;
    s->repeaterAccessPreCarrierTime = 20;
    s->answerPreCarrierTime = 20;
    s->interSequenceDelay = 20;
    s->remoteMonitorTime = 1;
    s->emergencyAlarmRemoteMonitorTime = 1;
    s->dosAutoMuteTime = 8;
    s->dosCoastDuration = 20;
    s->accessRequestWaitTime = 0;
    s->autoResetTime = 10;
    s->systemNumber = 1;
    // The sense is inverted: 0 means the row is taken, and the 0xFF of an erased row means it is
    // free.
    s->inUse = 0;
}

// Writes the rows in use as node 1 of the parent. The byte and bit positions packed here must
// match those in LoadMdcSystems, so a change to one side needs the same change to the other.
bool SaveMdcSystems(CMachineData& d, RECFILE file, int32_t node4) {
    const auto used =
        IndexesWhere(MDC_SYSTEM_TABLE.Count(), [&](size_t i) { return System(d, i)->inUse == 0; });
    return WriteListNode(file, node4, 1, used, kMdcSystemRecordSize, [&](size_t i, uint8_t* r) {
        const MDC_SYSTEM_INFO* s = System(d, i);
        Put16(r, s->primaryId);
        Put16(r + 2, s->groupId);
        // Byte 4 is fully used: two bits for the ID type, then six flags. For the default system
        // the type is 0 and bits 3, 4, 5 and 6 are set.
        PutBits(r[4], 0, 2, s->pttIdType);
        PutFlag(r[4], 2, s->pttSidetone);
        PutFlag(r[4], 3, s->ctcssDcsTransmit);
        PutFlag(r[4], 4, s->displayDecodedId);
        PutFlag(r[4], 5, s->pttShortSidetone);
        PutFlag(r[4], 6, s->radioCheckDecode);
        PutFlag(r[4], 7, s->emergencyAlarmDecode);
        PutBits(r[5], 0, 2, s->callAlertTone);
        PutBits(r[5], 2, 2, s->autoResetType);
        PutFlag(r[5], 4, s->callAlertIndicator);
        PutFlag(r[5], 5, s->alertToneAutoReset);
        PutFlag(r[5], 6, s->selectiveCallDecode);
        PutFlag(r[6], 0, s->messageDecode);
        PutFlag(r[6], 1, s->messageAlertToneAutoReset);
        PutFlag(r[6], 2, s->messageIndicator);
        PutFlag(r[6], 3, s->statusNoAnswerAutoReset);
        PutFlag(r[6], 4, s->statusPolling);
        PutFlag(r[6], 5, s->repeaterAccessType);
        r[7] = s->carrierPresetTime;
        r[8] = s->preambleSyncLength;
        r[9] = s->repeaterAccessPreCarrierTime;
        r[10] = s->answerPreCarrierTime;
        r[11] = s->interSequenceDelay;
        r[12] = s->fixedRetryWaitTime;
        // Bits 0 and 1 hold the type and bits 2 to 4 the flags; bits 5 to 7 of this byte are not
        // written here.
        PutBits(r[13], 0, 2, s->remoteMonitorType);
        PutFlag(r[13], 2, s->emergencyAlarmRemoteMonitor);
        PutFlag(r[13], 3, s->digitalSquelchFrequencyType);
        PutFlag(r[13], 4, s->requestToTalk);
        r[14] = s->remoteMonitorTime;
        r[15] = s->emergencyAlarmRemoteMonitorTime;
        r[16] = s->dosAutoMuteTime;
        r[17] = s->dosCoastDuration;
        r[18] = s->accessRequestWaitTime;
        r[19] = s->autoResetTime;
        // The number is derived from the row index, not from the systemNumber field. The loader
        // uses this byte to choose the row.
        r[20] = SavedNumber(i);
    });
}

LoadResult LoadMdcSystems(CMachineData& d, RECFILE file) {
    // Data versions below 165 are handled as if the list were absent, even when the node exists,
    // so they get the default system.
    const int32_t node = g_nDataVersion < 165 ? 0 : FindList(file, "/4/1");
    if (node == 0) {
        SetMdcSystemDefaults(d);
        return true;
    }
    // The erase comes before any record is read, so that rows without a record end up free instead
    // of keeping earlier contents.
    std::memset(d.Area(MDC_SYSTEM_TABLE), 0xFF, MDC_SYSTEM_TABLE.size);
    uint8_t r[kMdcSystemRecordSize];
    // One tracker serves the whole loop, because a number has to be checked against those of the
    // records before it.
    RecordNumbers numbers(1703_txt, 8);
    for (int32_t child : DataChildren(file, node, MDC_SYSTEM_TABLE.Count())) {
        // A failed read ends the load at once. The table has been erased by then and keeps the
        // rows filled so far.
        if (!ReadExact(file, child, r, sizeof r)) {
            return false;
        }
        MDC_SYSTEM_INFO* s = PlacedRecord<MDC_SYSTEM_INFO>(d, MDC_SYSTEM_TABLE, numbers, r[20]);
        if (s == nullptr) {
            return numbers.Refusal();
        }
        s->primaryId = Get16(r);
        s->groupId = Get16(r + 2);
        s->pttIdType = GetBits(r[4], 0, 2);
        s->pttSidetone = GetFlag(r[4], 2);
        s->ctcssDcsTransmit = GetFlag(r[4], 3);
        s->displayDecodedId = GetFlag(r[4], 4);
        s->pttShortSidetone = GetFlag(r[4], 5);
        s->radioCheckDecode = GetFlag(r[4], 6);
        s->emergencyAlarmDecode = GetFlag(r[4], 7);
        s->callAlertTone = GetBits(r[5], 0, 2);
        s->autoResetType = GetBits(r[5], 2, 2);
        s->callAlertIndicator = GetFlag(r[5], 4);
        s->alertToneAutoReset = GetFlag(r[5], 5);
        s->selectiveCallDecode = GetFlag(r[5], 6);
        s->messageDecode = GetFlag(r[6], 0);
        s->messageAlertToneAutoReset = GetFlag(r[6], 1);
        s->messageIndicator = GetFlag(r[6], 2);
        s->statusNoAnswerAutoReset = GetFlag(r[6], 3);
        s->statusPolling = GetFlag(r[6], 4);
        s->repeaterAccessType = GetFlag(r[6], 5);
        s->carrierPresetTime = r[7];
        s->preambleSyncLength = r[8];
        s->repeaterAccessPreCarrierTime = r[9];
        s->answerPreCarrierTime = r[10];
        s->interSequenceDelay = r[11];
        s->fixedRetryWaitTime = r[12];
        s->remoteMonitorType = GetBits(r[13], 0, 2);
        s->emergencyAlarmRemoteMonitor = GetFlag(r[13], 2);
        s->digitalSquelchFrequencyType = GetFlag(r[13], 3);
        s->requestToTalk = GetFlag(r[13], 4);
        s->remoteMonitorTime = r[14];
        s->emergencyAlarmRemoteMonitorTime = r[15];
        s->dosAutoMuteTime = r[16];
        s->dosCoastDuration = r[17];
        s->accessRequestWaitTime = r[18];
        s->autoResetTime = r[19];
        s->systemNumber = r[20];
        // Without this the row would keep the erased 0xFF and the next save would skip it.
        s->inUse = 0;
    }
    return true;
}

// ---- calls ------------------------------------------------------------------------------------------------

void SetMdcCallDefaults(CMachineData& d) {
    // The order area holds one 16-bit entry per call row and is reset together with the table. Its
    // first entry becomes 1 below, matching the single default call.
    std::memset(d.Area(MDC_CALL_ORDER), 0xFF, MDC_CALL_ORDER.size);
    std::memset(d.Area(MDC_CALL_TABLE), 0xFF, MDC_CALL_TABLE.size);
    MDC_CALL_INFO* c = Call(d, 0);
    // The field has 17 code units, 16 for text and one for the terminator. The record stores only
    // the first 16, which is the 32 bytes copied by the saver.
    SetName(c->name, 17, u"Call 1", TextFiller(MDC_CALL_TABLE));
    c->mdcSystem = 1;
    c->firstCallFlag = 0;
    c->secondCallFlag = 0;
    c->callType = 0;
    c->mdcId = 0x1111;
    // The default call type is 0, which uses mdcId, so the other ID stays at its unused value
    // 0xFFFF.
    c->type3Id = 0xFFFF;
    c->codeByte = 0;
    c->codeDigit = 0;
    c->number = 1;
    Put16(d.Area(MDC_CALL_ORDER), 1);
}

bool SaveMdcCalls(CMachineData& d, RECFILE file, int32_t node4) {
    // The same rows feed both the list and the bitmap, so the two nodes agree on which calls
    // exist.
    const auto used = IndexesWhere(MDC_CALL_TABLE.Count(), [&](size_t i) { return CallHeld(d, i); });
    const bool ok = WriteListNode(file, node4, 2, used, kMdcCallRecordSize, [&](size_t i, uint8_t* r) {
        const MDC_CALL_INFO* c = Call(d, i);
        std::memcpy(r, c->name, 32);
        r[32] = c->mdcSystem;
        PutFlag(r[33], 0, c->firstCallFlag);
        PutFlag(r[33], 1, c->secondCallFlag);
        PutBits(r[33], 2, 2, c->callType);
        // The record has one 16-bit slot for two IDs, and the call type picks which is kept. With
        // type 3, mdcId 0x2222 and type3Id 0x0005, only 0x0005 is stored, and a reload gives mdcId
        // its filler 0x1111.
        Put16(r + 34, c->callType == 3 ? c->type3Id : c->mdcId);
        // The digit comes before the byte in the record; the loader reads them back from 36 and 37
        // in the same way.
        r[36] = c->codeDigit;
        r[37] = c->codeByte;
        Put16(r + 38, c->number);
    });
    // The bitmap is written only after the list has succeeded, and either failure makes the save
    // fail.
    return ok && WriteBitmap<64>(file, node4, 3, used);
}

LoadResult LoadMdcCalls(CMachineData& d, RECFILE file) {
    const int32_t node = FindList(file, "/4/2");
    if (node == 0) {
        SetMdcCallDefaults(d);
        return true;
    }
    std::memset(d.Area(MDC_CALL_TABLE), 0xFF, MDC_CALL_TABLE.size);
    uint8_t r[kMdcCallRecordSize];
    RecordNumbers numbers(2277_txt, 512);
    for (int32_t child : DataChildren(file, node, MDC_CALL_TABLE.Count())) {
        if (!ReadExact(file, child, r, sizeof r)) {
            return false;
        }
        const uint16_t number = Get16(r + 38);
        MDC_CALL_INFO* c = PlacedRecord<MDC_CALL_INFO>(d, MDC_CALL_TABLE, numbers, number);
        if (c == nullptr) {
            return numbers.Refusal();
        }
        LoadName(c->name, 17, r, 32);
        c->mdcSystem = r[32];
        c->firstCallFlag = GetFlag(r[33], 0);
        c->secondCallFlag = GetFlag(r[33], 1);
        c->callType = GetBits(r[33], 2, 2);
        // The type must be decoded first, since it tells which ID the slot at 34 holds. The ID not
        // stored gets the same filler as in the default call.
        if (c->callType == 3) {
            c->mdcId = 0x1111;
            c->type3Id = Get16(r + 34);
        } else {
            c->mdcId = Get16(r + 34);
            c->type3Id = 0xFFFF;
        }
        c->codeByte = r[37];
        c->codeDigit = r[36];
        c->number = number;
    }
    // For data versions below 169 the order entries are rebuilt from the held rows, which is why
    // this runs after the loop. Entries are two bytes wide, so row 3 is written at offset 6. For
    // later versions this function leaves the order area untouched.
    if (g_nDataVersion < 169) {
        RenumberRows(
            MDC_CALL_TABLE.Count(), [&](size_t i) { return CallHeld(d, i); },
            [&](size_t i, uint16_t row) { Put16(d.Area(MDC_CALL_ORDER) + 2 * i, row); });
    }
    return true;
}

// ---- short messages ---------------------------------------------------------------------------------------

void SetMdcShortMessageDefaults(CMachineData& d) {
    std::memset(d.Area(MDC_SHORT_MESSAGE_TABLE), 0xFF, MDC_SHORT_MESSAGE_TABLE.size);
    MDC_SHORT_MESSAGE_INFO* m = Message(d, 0);
    SetName(m->text, 17, u"Message 1", TextFiller(MDC_SHORT_MESSAGE_TABLE));
    m->mdcSystem = 1;
    m->alertToneLabel = 1;
    m->expectAnswer = 0;
    m->noSubAudibleTone = 0;
    m->messageNumber = 1;
    m->inUse = 0;
}

// Works like the system saver, with the number again taken from the row index and not from
// messageNumber. The 8-byte bitmap in node 5 covers 64 rows, the same limit the loader gives its
// number tracker.
bool SaveMdcShortMessages(CMachineData& d, RECFILE file, int32_t node4) {
    const auto used =
        IndexesWhere(MDC_SHORT_MESSAGE_TABLE.Count(), [&](size_t i) { return Message(d, i)->inUse == 0; });
    const bool ok =
        WriteListNode(file, node4, 4, used, kMdcShortMessageRecordSize, [&](size_t i, uint8_t* r) {
            const MDC_SHORT_MESSAGE_INFO* m = Message(d, i);
            std::memcpy(r, m->text, 32);
            r[32] = m->mdcSystem;
            r[33] = m->alertToneLabel;
            PutFlag(r[34], 0, m->expectAnswer);
            PutFlag(r[34], 1, m->noSubAudibleTone);
            r[35] = SavedNumber(i);
        });
    return ok && WriteBitmap<8>(file, node4, 5, used);
}

LoadResult LoadMdcShortMessages(CMachineData& d, RECFILE file) {
    const int32_t node = FindList(file, "/4/4");
    if (node == 0) {
        SetMdcShortMessageDefaults(d);
        return true;
    }
    std::memset(d.Area(MDC_SHORT_MESSAGE_TABLE), 0xFF, MDC_SHORT_MESSAGE_TABLE.size);
    uint8_t r[kMdcShortMessageRecordSize];
    RecordNumbers numbers(1701_txt, 64);
    for (int32_t child : DataChildren(file, node, MDC_SHORT_MESSAGE_TABLE.Count())) {
        if (!ReadExact(file, child, r, sizeof r)) {
            return false;
        }
        // The row depends on the stored number and not on the position of the child in the list,
        // so gaps between messages survive a save and a load.
        MDC_SHORT_MESSAGE_INFO* m =
            PlacedRecord<MDC_SHORT_MESSAGE_INFO>(d, MDC_SHORT_MESSAGE_TABLE, numbers, r[35]);
        if (m == nullptr) {
            return numbers.Refusal();
        }
        m->inUse = 0;
        LoadName(m->text, 17, r, 32);
        m->mdcSystem = r[32];
        m->alertToneLabel = r[33];
        m->expectAnswer = GetFlag(r[34], 0);
        m->noSubAudibleTone = GetFlag(r[34], 1);
        m->messageNumber = r[35];
    }
    return true;
}

// ---- status messages --------------------------------------------------------------------------------------

void SetMdcStatusDefaults(CMachineData& d) {
    std::memset(d.Area(MDC_STATUS_TABLE), 0xFF, MDC_STATUS_TABLE.size);
    MDC_STATUS_INFO* s = Status(d, 0);
    SetName(s->text, 17, u"Status 1", TextFiller(MDC_STATUS_TABLE));
    s->mdcSystem = 1;
    s->expectAnswer = 0;
    s->noSubAudibleTone = 0;
    s->statusNumber = 1;
    s->inUse = 0;
}

bool SaveMdcStatus(CMachineData& d, RECFILE file, int32_t node4) {
    const size_t count = MDC_STATUS_TABLE.Count();
    // Two selections are needed: the bitmap marks each row in use, while the list takes only those
    // numbered 1 to 64. A used row 4 with number 0 sets its bit but gets no record, because the
    // loader would answer such a number by resetting the whole table.
    const auto inUse = IndexesWhere(count, [&](size_t i) { return Status(d, i)->inUse == 0; });
    const auto listed = IndexesWhere(count, [&](size_t i) {
        const MDC_STATUS_INFO* s = Status(d, i);
        return s->inUse == 0 && s->statusNumber >= 1 && s->statusNumber <= 64;
    });
    const bool ok = WriteListNode(file, node4, 6, listed, kMdcStatusRecordSize, [&](size_t i, uint8_t* r) {
        const MDC_STATUS_INFO* s = Status(d, i);
        std::memcpy(r, s->text, 32);
        r[32] = s->mdcSystem;
        PutFlag(r[33], 0, s->expectAnswer);
        PutFlag(r[33], 1, s->noSubAudibleTone);
        // Unlike systems and short messages, a status stores its own number, and the loader
        // derives the row from it. A status in row 4 numbered 10 is therefore in row 9 after a
        // reload.
        r[34] = s->statusNumber;
    });
    return ok && WriteBitmap<8>(file, node4, 7, inUse);
}

LoadResult LoadMdcStatus(CMachineData& d, RECFILE file) {
    const int32_t node = FindList(file, "/4/6");
    if (node == 0) {
        SetMdcStatusDefaults(d);
        return true;
    }
    std::memset(d.Area(MDC_STATUS_TABLE), 0xFF, MDC_STATUS_TABLE.size);
    uint8_t r[kMdcStatusRecordSize];
    RecordNumbers numbers(1702_txt, 64);
    for (int32_t child : DataChildren(file, node, MDC_STATUS_TABLE.Count())) {
        if (!ReadExact(file, child, r, sizeof r)) {
            return false;
        }
        // Only numbers within 1..64 are offered to the tracker. A refused number ends the load
        // with the tracker's result, whereas a number out of range takes the branch below and
        // still counts as success.
        if (r[34] >= 1 && r[34] <= 64 && !numbers.Take(r[34])) {
            return numbers.Refusal();
        }
        if (r[34] < 1 || r[34] > 64) {
            // A status numbered outside the table resets the table to its defaults; the load goes on.
            SetMdcStatusDefaults(d);
            // Leaving here keeps the remaining children from being loaded over the defaults.
            // Statuses placed by earlier passes are already gone.
            return true;
        }
        // The range check above makes this subtraction valid: numbers 1 to 64 give rows 0 to 63.
        MDC_STATUS_INFO* s = Status(d, r[34] - 1u);
        LoadName(s->text, 17, r, 32);
        s->mdcSystem = r[32];
        s->expectAnswer = GetFlag(r[33], 0);
        s->noSubAudibleTone = GetFlag(r[33], 1);
        s->statusNumber = r[34];
        s->inUse = 0;
    }
    return true;
}

// ---- fixed nodes ------------------------------------------------------------------------------------------

bool SaveMdcFixedNodes(CMachineData&, RECFILE file, int32_t node4) {
    // The contents are constant and nothing is taken from the image. One 240-byte buffer of 0xFF
    // serves nodes 8, 9 and 10 at their different lengths, so it must be as long as the largest of
    // them. The writes run in node order and stop at the first failure.
    std::vector<uint8_t> erased(240, 0xFF);
    const uint8_t zeros[12] = {};
    return WriteChild(file, node4, 8, {erased.data(), 240}) &&
           WriteChild(file, node4, 9, {erased.data(), 80}) &&
           WriteChild(file, node4, 10, {erased.data(), 160}) && WriteChild(file, node4, 11, {zeros, 12});
}

VORL_CODEPLUG_FAMILY(Mdc) {
    // Each entry lists the default fill, the loader and the saver in that order.
    RegisterCodeplugFamily(CodeplugStep::MdcSystems,
                           {&SetMdcSystemDefaults, &LoadMdcSystems, &SaveMdcSystems});
    RegisterCodeplugFamily(CodeplugStep::MdcCalls, {&SetMdcCallDefaults, &LoadMdcCalls, &SaveMdcCalls});
    RegisterCodeplugFamily(CodeplugStep::MdcShortMessages,
                           {&SetMdcShortMessageDefaults, &LoadMdcShortMessages, &SaveMdcShortMessages});
    RegisterCodeplugFamily(CodeplugStep::MdcStatus, {&SetMdcStatusDefaults, &LoadMdcStatus, &SaveMdcStatus});
    // The fixed nodes have no table in the image, so there is nothing to fill or load and only the
    // saver is given.
    RegisterCodeplugFamily(CodeplugStep::MdcFixedNodes, {nullptr, nullptr, &SaveMdcFixedNodes});
}
