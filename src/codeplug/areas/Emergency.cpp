/*
 * Keeps the digital, five-tone and MDC emergency tables and the lone-worker and man-down block in
 * step with the nodes under /9. The three tables share one record layout, so a single SaveTable
 * and LoadTable serve them, told apart by the table, the node and a digital flag. As elsewhere in
 * the codeplug tables, inUse 0 marks an occupied slot and a 0xFF fill empties a table. The fourth
 * node is one fixed record, part of which is handled for one radio model only. Saving and loading
 * that part depend on the global model name, which must already be set by then.
 */
#include "codeplug/areas/Emergency.h"
#include "codeplug/ModelTraits.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/AreaKit.h"

using namespace areakit;

namespace {

EMERGENCY_SYSTEM_INFO* System(CMachineData& d, const ImageArea& table, size_t i) {
    return d.At<EMERGENCY_SYSTEM_INFO>(table.Record(i));
}
EMERGENCY_OTHER_INFO* Other(CMachineData& d) {
    return d.At<EMERGENCY_OTHER_INFO>(EMERGENCY_OTHER_SETTINGS.offset);
}
bool IsNb305d() {
    return g_strRadioModel == models::kNB305D;
}

// System 1 of the analog tables.
void SetAnalogDefaults(CMachineData& d, const ImageArea& table, uint8_t telegramEnable) {
    // Frees the 32 slots before the first one is filled in.
    std::memset(d.Area(table), 0xFF, table.size);
    EMERGENCY_SYSTEM_INFO* s = System(d, table, 0);
    SetName(s->alias, 17, u"12345", TextFiller(table));
    s->revertChannel = 0;
    s->alarmType = 2;
    s->powerOffAllowed = 0;
    s->alarmMode = 0;
    s->alarmMicrophone = 0;
    s->privateAlarm = 0;
    s->impoliteTransmissions = 15;
    s->politeTransmissions = 5;
    s->emergencyCallCount = 1;
    s->hotMicDuration = 10;
    s->receiveDuration = 10;
    s->alarmPttId = 1;
    s->autoEmergencyCall = 0;
    s->alarmSideTone = 0;
    s->alarmLed = 1;
    s->alarmPromptTone = 0;
    s->autoAnswerPromptTone = 0;
    s->pttIdEnable = 0;
    s->emergencyTelegramEnable = telegramEnable;
    s->emergencyTelegram = 1;
    s->alarmSquelchMode = 0;
    s->alarmToneWhileTransmitting = 0;
    // Left at the erased value, since analog tables neither save nor load this field.
    s->sendInterrupt = 0xFF;
    s->number = 1;
    s->inUse = 0;
}

// Writes the occupied slots of one table as list node id under /9. The digital flag decides
// whether bit 3 of byte 0x2C is set from sendInterrupt.
bool SaveTable(CMachineData& d, const ImageArea& table, bool digital, RECFILE file, int32_t node9,
               uint16_t id) {
    const auto used = IndexesWhere(table.Count(), [&](size_t i) { return System(d, table, i)->inUse == 0; });
    return WriteListNode(file, node9, id, used, kEmergencyRecordSize, [&](size_t i, uint8_t* r) {
        const EMERGENCY_SYSTEM_INFO* s = System(d, table, i);
        std::memcpy(r, s->alias, 32);
        Put16(r + 0x20, s->revertChannel);
        // Five values fill byte 0x22 completely: 3 + 1 + 2 + 1 + 1 bits. The analog defaults,
        // alarm type 2 and zeros, give 0x02.
        PutBits(r[0x22], 0, 3, s->alarmType);
        PutFlag(r[0x22], 3, s->powerOffAllowed);
        PutBits(r[0x22], 4, 2, s->alarmMode);
        PutFlag(r[0x22], 6, s->alarmMicrophone);
        PutFlag(r[0x22], 7, s->privateAlarm);
        r[0x23] = s->impoliteTransmissions;
        r[0x24] = s->politeTransmissions;
        r[0x25] = s->emergencyCallCount;
        r[0x26] = s->hotMicDuration;
        r[0x27] = s->receiveDuration;
        Put16(r + 0x28, s->alarmPttId);
        // The position in this array is the bit number in byte 0x2A, and LoadTable reads the same
        // bits one by one, so the order must not change. For the five-tone defaults bits 2 and 6
        // are set, 0x44; for MDC just bit 2, 0x04.
        const uint8_t flags[7] = {s->autoEmergencyCall,      s->alarmSideTone,        s->alarmLed,
                                  s->alarmPromptTone,        s->autoAnswerPromptTone, s->pttIdEnable,
                                  s->emergencyTelegramEnable};
        for (int b = 0; b < 7; ++b) {
            PutFlag(r[0x2A], b, flags[b]);
        }
        r[0x2B] = s->emergencyTelegram;
        PutBits(r[0x2C], 0, 2, s->alarmSquelchMode);
        PutFlag(r[0x2C], 2, s->alarmToneWhileTransmitting);
        if (digital) {
            PutFlag(r[0x2C], 3, s->sendInterrupt);
        }
        // The slot index supplies the number, not the number field, so gaps between occupied slots
        // are kept across a reload.
        r[0x2D] = SavedNumber(i);
    });
}

// An absent node gives the table's defaults; a list node without a written system is an empty table.
LoadResult LoadTable(CMachineData& d, const ImageArea& table, int tableText, bool digital, RECFILE file,
                     const char* path, void (*defaults)(CMachineData&)) {
    // Unlike the DTMF loads, this one does not test the data version: the presence of the node
    // alone decides.
    const int32_t node = RecTreeFindPath(file, path);
    if (node == 0) {
        defaults(d);
        return true;
    }
    // Done before the records are read, so slots without a record end up free and an analog
    // sendInterrupt stays 0xFF. After a failed read or a refused number the table holds just the
    // systems read up to then.
    std::memset(d.Area(table), 0xFF, table.size);
    uint8_t r[kEmergencyRecordSize];
    RecordNumbers numbers(tableText, 32);
    for (int32_t child : DataChildren(file, node, table.Count())) {
        if (!ReadExact(file, child, r, sizeof r)) {
            return false;
        }
        // The number has to be accepted before it is used as an index.
        if (!numbers.Take(r[0x2D])) {
            return numbers.Refusal();
        }
        // Number 1 goes to slot 0 and 32 to slot 31. The subtraction is unsigned and has no check
        // of its own, so a 0 would wrap round to a huge index if Take did not come first.
        EMERGENCY_SYSTEM_INFO* s = System(d, table, r[0x2D] - 1u);
        s->inUse = 0;
        LoadName(s->alias, 17, r, 32);
        s->revertChannel = Get16(r + 0x20);
        s->alarmType = GetBits(r[0x22], 0, 3);
        s->powerOffAllowed = GetFlag(r[0x22], 3);
        s->alarmMode = GetBits(r[0x22], 4, 2);
        s->alarmMicrophone = GetFlag(r[0x22], 6);
        s->privateAlarm = GetFlag(r[0x22], 7);
        s->impoliteTransmissions = r[0x23];
        s->politeTransmissions = r[0x24];
        s->emergencyCallCount = r[0x25];
        s->hotMicDuration = r[0x26];
        s->receiveDuration = r[0x27];
        s->alarmPttId = Get16(r + 0x28);
        s->autoEmergencyCall = GetFlag(r[0x2A], 0);
        s->alarmSideTone = GetFlag(r[0x2A], 1);
        s->alarmLed = GetFlag(r[0x2A], 2);
        s->alarmPromptTone = GetFlag(r[0x2A], 3);
        s->autoAnswerPromptTone = GetFlag(r[0x2A], 4);
        s->pttIdEnable = GetFlag(r[0x2A], 5);
        s->emergencyTelegramEnable = GetFlag(r[0x2A], 6);
        s->emergencyTelegram = r[0x2B];
        s->alarmSquelchMode = GetBits(r[0x2C], 0, 2);
        // Two bits can hold 0..3 but the modes end at 2, so a stored 3 becomes 0.
        if (s->alarmSquelchMode > 2) {
            s->alarmSquelchMode = 0;
        }
        s->alarmToneWhileTransmitting = GetFlag(r[0x2C], 2);
        if (digital) {
            s->sendInterrupt = GetFlag(r[0x2C], 3);
        }
        s->number = r[0x2D];
    }
    return true;
}

} // namespace

// Leaves the digital table without a system, whereas the analog tables start with one.
void SetDigitalEmergencyDefaults(CMachineData& d) {
    std::memset(d.Area(DIGITAL_EMERGENCY_TABLE), 0xFF, DIGITAL_EMERGENCY_TABLE.size);
}
// The two analog tables have the same defaults except for emergencyTelegramEnable, which is 1 here
// and 0 for MDC.
void SetFiveToneEmergencyDefaults(CMachineData& d) {
    SetAnalogDefaults(d, FIVE_TONE_EMERGENCY_TABLE, 1);
}
void SetMdcEmergencyDefaults(CMachineData& d) {
    SetAnalogDefaults(d, MDC_EMERGENCY_TABLE, 0);
}

// The ids 1, 2 and 3 passed by these savers must match the paths /9/1, /9/2 and /9/3 in the
// loaders below. The digital flag must also agree between the two sides.
bool SaveDigitalEmergency(CMachineData& d, RECFILE file, int32_t node9) {
    return SaveTable(d, DIGITAL_EMERGENCY_TABLE, true, file, node9, 1);
}
bool SaveFiveToneEmergency(CMachineData& d, RECFILE file, int32_t node9) {
    return SaveTable(d, FIVE_TONE_EMERGENCY_TABLE, false, file, node9, 2);
}
bool SaveMdcEmergency(CMachineData& d, RECFILE file, int32_t node9) {
    return SaveTable(d, MDC_EMERGENCY_TABLE, false, file, node9, 3);
}

LoadResult LoadDigitalEmergency(CMachineData& d, RECFILE file) {
    return LoadTable(d, DIGITAL_EMERGENCY_TABLE, 1666_txt, true, file, "/9/1", &SetDigitalEmergencyDefaults);
}
LoadResult LoadFiveToneEmergency(CMachineData& d, RECFILE file) {
    return LoadTable(d, FIVE_TONE_EMERGENCY_TABLE, 1653_txt, false, file, "/9/2",
                     &SetFiveToneEmergencyDefaults);
}
LoadResult LoadMdcEmergency(CMachineData& d, RECFILE file) {
    return LoadTable(d, MDC_EMERGENCY_TABLE, 1704_txt, false, file, "/9/3", &SetMdcEmergencyDefaults);
}

// ---- lone worker and man-down -----------------------------------------------------------------------------

void SetEmergencyOtherDefaults(CMachineData& d) {
    // These defaults lie inside the limits that LoadEmergencyOther applies, so they come back
    // unchanged after a save and load.
    std::memset(d.Area(EMERGENCY_OTHER_SETTINGS), 0xFF, EMERGENCY_OTHER_SETTINGS.size);
    EMERGENCY_OTHER_INFO* o = Other(d);
    o->loneWorker = 0;
    o->loneWorkerBackup = 0;
    o->loneWorkerPreAlertTone = 1;
    o->loneWorkerResponseTime = 10;
    o->loneWorkerPreAlertTime = 10;
    o->safetyQueryPreAlertTime = 10;
    o->manDownDelay = 10;
    o->manDownPreAlertTime = 10;
    o->manDownTiltAngle = 30;
    o->manDown = 0;
    o->motionlessAlarmDelay = 10;
    o->motionlessAlarmPreAlertTime = 10;
    o->motionlessAlarm = 0;
}

bool SaveEmergencyOther(CMachineData& d, RECFILE file, int32_t node9) {
    const EMERGENCY_OTHER_INFO* o = Other(d);
    const bool nb305d = IsNb305d();
    uint8_t r[kEmergencyOtherRecordSize];
    // Bytes 3 and 7 and the unused flag bits are not assigned below, so they reach the file as 1
    // bits. On other models the same holds for the motionless-alarm bytes 5 and 6.
    std::memset(r, 0xFF, sizeof r);
    PutFlag(r[0], 0, o->loneWorker);
    PutFlag(r[0], 1, o->loneWorkerBackup);
    PutFlag(r[0], 2, o->loneWorkerPreAlertTone);
    r[1] = o->loneWorkerResponseTime;
    r[2] = o->loneWorkerPreAlertTime;
    r[4] = o->safetyQueryPreAlertTime;
    if (nb305d) {
        r[5] = o->motionlessAlarmDelay;
        r[6] = o->motionlessAlarmPreAlertTime;
    }
    r[8] = o->manDownDelay;
    r[9] = o->manDownPreAlertTime;
    r[10] = o->manDownTiltAngle;
    PutFlag(r[11], 0, o->manDown);
    if (nb305d) {
        PutFlag(r[11], 1, o->motionlessAlarm);
    }
    return WriteChild(file, node9, 4, {r, sizeof r});
}

LoadResult LoadEmergencyOther(CMachineData& d, RECFILE file) {
    const int32_t node = RecTreeFindPath(file, "/9/4");
    if (node == 0) {
        SetEmergencyOtherDefaults(d);
        return true;
    }
    // The record is read into a local buffer first, so a failed read leaves the current settings
    // as they were.
    uint8_t r[kEmergencyOtherRecordSize];
    if (!ReadExact(file, node, r, sizeof r)) {
        return false;
    }
    EMERGENCY_OTHER_INFO* o = Other(d);
    const bool nb305d = IsNb305d();
    o->loneWorker = GetFlag(r[0], 0);
    o->loneWorkerBackup = GetFlag(r[0], 1);
    o->loneWorkerPreAlertTone = GetFlag(r[0], 2);
    o->loneWorkerResponseTime = r[1];
    o->loneWorkerPreAlertTime = r[2];
    o->safetyQueryPreAlertTime = r[4];
    // On other models the three motionless-alarm fields are not touched by the load and keep their
    // earlier values.
    if (nb305d) {
        o->motionlessAlarmDelay = r[5];
        o->motionlessAlarmPreAlertTime = r[6];
    }
    // Raises short times to 10: a stored 4 becomes 10 and 25 stays 25. There is no upper limit, so
    // an erased 0xFF stays 255.
    o->manDownDelay = std::max<uint8_t>(r[8], 10);
    o->manDownPreAlertTime = std::max<uint8_t>(r[9], 10);
    // Whole-number division rounds the angle down to a multiple of 5, and results outside 10..60
    // become the default 30. A stored 47 gives q = 9 and 45 degrees, 64 gives 60, while 8 (q = 1)
    // and 65 (q = 13) both give 30.
    const int q = r[10] / 5;
    o->manDownTiltAngle = q >= 2 && q <= 12 ? static_cast<uint8_t>(5 * q) : 30;
    o->manDown = GetFlag(r[11], 0);
    if (nb305d) {
        o->motionlessAlarm = GetFlag(r[11], 1);
    }
    return true;
}

VORL_CODEPLUG_FAMILY(Emergency) {
    RegisterCodeplugFamily(CodeplugStep::EmergencyDigital,
                           {&SetDigitalEmergencyDefaults, &LoadDigitalEmergency, &SaveDigitalEmergency});
    RegisterCodeplugFamily(CodeplugStep::EmergencyFiveTone,
                           {&SetFiveToneEmergencyDefaults, &LoadFiveToneEmergency, &SaveFiveToneEmergency});
    RegisterCodeplugFamily(CodeplugStep::EmergencyMdc,
                           {&SetMdcEmergencyDefaults, &LoadMdcEmergency, &SaveMdcEmergency});
    RegisterCodeplugFamily(CodeplugStep::EmergencyOther,
                           {&SetEmergencyOtherDefaults, &LoadEmergencyOther, &SaveEmergencyOther});
}
