// Radio information (node /1 and RADIO_INFO), its template form, and the display-order lists of node /23.
#include "codeplug/RadioInfo.h"
#include "codeplug/ModelTraits.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/CodeplugModels.h"
#include "codeplug/MachineData.h"
#include "codeplug/ModelChoice.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/LittleEndian.h"
#include "common/StdConvert.h"

#include <array>
#include <cmath>
#include <cstring>

using namespace radioinfo;

namespace {

using le::Get16;
using le::Get32;
using le::Put16;
using le::Put32;

// A text field of units code units: 0xFF-filled, then the text (cut to units - 1) and its 0x0000 terminator.
void PutText(uint8_t* field, size_t units, const QString& text) {
    // With 17 units the field is 34 bytes: at most 16 characters, then the terminator, with 0xFF
    // left behind it. units must be at least 1, or the terminator would land in front of the
    // field.
    std::memset(field, 0xFF, units * 2);
    const qsizetype n = std::min<qsizetype>(text.size(), static_cast<qsizetype>(units) - 1);
    for (qsizetype i = 0; i < n; ++i) {
        Put16(field + 2 * i, text.at(i).unicode());
    }
    Put16(field + 2 * n, 0);
}

// A stored text copied into its image field as it stands; a text that fills the stored bytes gets the
// terminator in the unit after them, which the image field always has.
void TakeText(uint8_t* field, const uint8_t* stored, size_t storedBytes) {
    std::memcpy(field, stored, storedBytes);
    for (size_t i = 0; i + 1 < storedBytes; i += 2) {
        const uint16_t unit = Get16(stored + i);
        // 0xFFFF ends a text as well as 0x0000, since unused fields are filled with 0xFF. On this
        // early return the unit after the stored bytes keeps its old content.
        if (unit == 0x0000 || unit == 0xFFFF) {
            return;
        }
    }
    Put16(field + storedBytes, 0);
}

uint16_t BandEdge(double mhz) {
    // Written as a negation so that NaN gives 0 along with the negative values. Above this,
    // 400.9875 becomes 400, and values from 65535 up are held at 0xFFFF because converting a
    // double beyond the target's range is undefined.
    if (!(mhz >= 0.0)) {
        return 0;
    }
    return mhz >= 65535.0 ? uint16_t{0xFFFF} : static_cast<uint16_t>(std::trunc(mhz));
}

// The display-order lists of node /23, in the order the save writes them.
enum class OrderCond { Always, FiveTone, NotFiveTone, Trunking };
// id is the number of the list's node below node 23. The size of area is both the length of that
// node and the number of bytes copied to and from the image.
struct OrderList {
    uint16_t id;
    const ImageArea& area;
    OrderCond cond;
};
const OrderList kOrderLists[] = {
    {1, DMR_CONTACT_ORDER, OrderCond::Always},
    {4, DMR_STATUS_MESSAGE_ORDER, OrderCond::Always},
    {6, PRIVACY_KEY_ORDER, OrderCond::Always},
    {5, FIVE_TONE_CONTACT_ORDER, OrderCond::FiveTone},
    {2, TWO_TONE_CONTACT_ORDER, OrderCond::NotFiveTone},
    {3, MDC_CALL_ORDER, OrderCond::NotFiveTone},
    {7, PDT_STATUS_MESSAGE_ORDER, OrderCond::Trunking},
    {8, PDT_FIXED_CHANNEL_ORDER, OrderCond::Trunking},
    {9, PDT_1343E_STRING_MAP_ORDER, OrderCond::Trunking},
    {10, PDT_1343E_ADDRESS_MAP_ORDER, OrderCond::Trunking},
    {11, PDT_MPT1343_DIAL_ORDER, OrderCond::Trunking},
    {12, PDT_CONTACT_ORDER, OrderCond::Trunking},
};
// The order in which the load reads them.
constexpr std::array<uint16_t, 12> kOrderLoadIds = {1, 4, 6, 5, 2, 3, 7, 9, 10, 11, 12, 8};
constexpr uint16_t kPrivacyOrderId = 6;
constexpr int32_t kPrivacyOrderMinimum = 30; // a shorter privacy-key order list is accepted from 30 bytes on

// Evaluated at the time of the call, so the model globals must already be those of the codeplug
// being loaded or saved. FiveTone and NotFiveTone exclude each other: a codeplug carries either
// list 5 or lists 2 and 3.
bool Holds(OrderCond cond) {
    switch (cond) {
    case OrderCond::Always:
        return true;
    case OrderCond::FiveTone:
        return IsFiveToneSet();
    case OrderCond::NotFiveTone:
        return !IsFiveToneSet();
    case OrderCond::Trunking:
        return IsTrunkingCodeplug();
    }
    return false;
}

// Both tables hold the same twelve ids, so the load finds each one; an id added to only one of
// them would be saved and not loaded, or skipped by the load.
const OrderList* FindOrderList(uint16_t id) {
    for (const OrderList& list : kOrderLists) {
        if (list.id == id) {
            return &list;
        }
    }
    return nullptr;
}

} // namespace

QString radioinfo::ProgramVersionText() {
    return QStringLiteral("V2.16");
}

int radioinfo::DataVersionFromText(const QString& versionText) {
    // "V2.16" gives "2.16" and, without its point, 216. A text with no point among its second to
    // fifth characters, such as "V216", gets the default version.
    QString piece = versionText.mid(1, 4);
    if (piece.isEmpty() || !piece.contains(u'.')) {
        return kDefaultDataVersion;
    }
    piece.remove(u'.');
    return StdConvert::TextToLong(piece);
}

void CMachineData::SetRadioInfoDefaults() {
    uint8_t* info = Area(RADIO_INFO);
    // Bytes that no line below sets stay 0xFF. The values come from the model globals, so a
    // ModelChoice must have been applied before this runs.
    std::memset(info, 0xFF, kBlockSize);
    PutText(info + kModel, 17, g_strRadioModel);
    Put16(info + kBandLow, BandEdge(g_dMinRxFreq));
    Put16(info + kBandHigh, BandEdge(g_dMaxRxFreq));
    info[kBandNumber] = static_cast<uint8_t>(g_nFreqNo);
    info[kSignallingSet] = static_cast<uint8_t>(g_nSubTypeLow);
    PutText(info + kSerial, 17, QString());
    PutText(info + kHardware, 9, QString());
    info[kProgrammingTime] = 0;
    info[kProgrammingMethod] = 0;
    info[kRadioType] = static_cast<uint8_t>(g_nRadioKind);
    info[kLcdType] = 3;
    info[kLinkType] = 0;
    std::memset(info + kLanguageFlags, 1, 8);
    info[kOptionBoard] = 1;
    PutText(info + kSoftwareVersion, 17, ProgramVersionText());
    PutText(info + kDataFileName, 33, QString());
    PutText(info + kFirmware, 17, QString());
    Put32(info + kIfFrequency, static_cast<uint32_t>(g_nIfFrequency));
    info[kIfConversionMode] = static_cast<uint8_t>(g_nIfConversionMode);
    info[kFrequencyDoubling] = g_bFrequencyDoubling;
    info[kDcsPolarity] = static_cast<uint8_t>(g_nDcsPolarity);
    info[kRadioLanguage] = 1;
    // SaveRadioInfo writes this global to the file, not the image byte set just above.
    g_nRadioLanguage = g_nLangTextBase == kLangBaseChinese ? 1 : 0;
    g_nDataVersion = DataVersionFromText(ProgramVersionText());
}

bool CMachineData::LoadRadioInfo() {
    const int32_t node = RecTreeFindPath(m_pFile, "/1");
    if (node == 0) {
        // A file without node /1 counts as loaded and gets a block built from the current globals.
        // LoadTemplateRadioInfo refuses such a file.
        SetRadioInfoDefaults();
        return true;
    }
    uint8_t rec[kRecordSize];
    // This test and the model check are the only refusals, and both come before the image or a
    // global is touched.
    if (RecTreeReadData(m_pFile, node, rec, kRecordSize) != static_cast<int32_t>(kRecordSize)) {
        return false;
    }
    QString model = CBase::CodesToString(rec + kRecModel, 32);
    if (!IsCodeplugModel(model)) {
        return false;
    }
    // With this marker file present every accepted codeplug loads as XM560. The switch comes after
    // the model check, so the file must still name a served model, and before the name is used, so
    // the stored text, the trunking test and the kind all follow it.
    if (CBase::FileExists(g_strAppDir + QStringLiteral("/Dusmere.txt"))) {
        model = models::kXM560.toString();
    }

    uint8_t* info = Area(RADIO_INFO);
    PutText(info + kModel, 17, model);
    const uint16_t bandLow = Get16(rec + kRecBandLow);
    const uint16_t bandHigh = Get16(rec + kRecBandHigh);
    Put16(info + kBandLow, bandLow);
    Put16(info + kBandHigh, bandHigh);
    info[kBandNumber] = rec[kRecBandNumber];
    uint8_t subType = rec[kRecSubType];
    if (IsTrunkingCodeplug(model, subType)) {
        // 34 and 36 become 18 and 20, which takes off 16 and leaves the low four bits at 2 and 4.
        // The signalling set can therefore be read from the raw byte below.
        if (subType == 34) {
            subType = 18;
        } else if (subType == 36) {
            subType = 20;
        }
    }
    int set = rec[kRecSubType] & 0x0F;

    const uint32_t ifFrequency = Get32(rec + kRecIfFrequency);
    const uint8_t ifBits = rec[kRecIfBits];
    Put32(info + kIfFrequency, ifFrequency);
    // Bits 0, 1 and 2 hold the three options: 0xFD means conversion 1, doubling 0 and polarity 1.
    // SaveRadioInfo packs them the same way.
    info[kIfConversionMode] = ifBits & 1u;
    info[kFrequencyDoubling] = (ifBits >> 1) & 1u;
    info[kDcsPolarity] = (ifBits >> 2) & 1u;

    // Only sets 2 and 4 leave this step: sub-type 18 keeps 2, and 17, whose low bits give 1,
    // becomes 4.
    if (set != 2) {
        set = 4;
    }
    info[kSignallingSet] = static_cast<uint8_t>(set);

    std::memset(info + kLanguageFlags, 1, 8);

    TakeText(info + kSoftwareVersion, rec + kRecSoftwareVersion, 32);
    // Read from the image field, not from the record, because TakeText has made sure of a
    // terminator there; 34 bytes are the 32 stored ones and that unit. LoadOrderLists relies on
    // this version, so it has to run later.
    g_nDataVersion = DataVersionFromText(CBase::CodesToString(info + kSoftwareVersion, 34));

    std::memcpy(info + kProgrammingTime, rec + kRecProgrammingTime, 16);
    // 0x35 splits into method 1 and LCD type 3. Bits 2 and 3, where the save puts the radio type,
    // are not read; the type follows from the model below.
    info[kProgrammingMethod] = rec[kRecTypeBits] & 0x03;
    info[kLcdType] = static_cast<uint8_t>(rec[kRecTypeBits] >> 4);
    info[kLinkType] = rec[kRecLinkType];
    info[kOptionBoard] = rec[kRecOptionBoard];
    info[kRadioLanguage] = rec[kRecRadioLanguage];
    g_nRadioLanguage = rec[kRecRadioLanguage];
    const uint8_t kind = IsCodeplugMobile(model) ? 1 : 0;
    info[kRadioType] = kind;

    // The model globals take the file's model as it stands there, its band's edges and frequency included.
    ModelChoice loaded;
    loaded.kind = kind;
    loaded.model = model;
    loaded.subType = subType;
    loaded.band = rec[kRecBandNumber];
    loaded.customLow = bandLow;
    loaded.customHigh = bandHigh;
    loaded.customIfHz = static_cast<int>(ifFrequency);
    loaded.customIfConversion = ifBits & 1u;
    loaded.customDoubling = (ifBits >> 1) & 1u;
    loaded.customDcsPolarity = (ifBits >> 2) & 1u;
    // The signalling set is passed on its own because the one derived above may differ from the
    // low bits of subType.
    loaded.ApplyLoaded(set);

    // Each image field is one unit longer than its stored text, 66 bytes against 64 here, which
    // leaves room for the terminator TakeText may add.
    TakeText(info + kDataFileName, rec + kRecDataFileName, 64);
    TakeText(info + kFirmware, rec + kRecFirmware, 32);
    TakeText(info + kSerial, rec + kRecSerial, 32);
    TakeText(info + kHardware, rec + kRecHardware, 16);
    return true;
}

bool CMachineData::SaveRadioInfo(int32_t root) {
    const int32_t node = RecTreeCreateNode(m_pFile, root, kRecTreeKindChild, 1, kRecordSize, 0);
    if (node == 0) {
        return false;
    }
    uint8_t* info = Area(RADIO_INFO);
    // Written to the image first, so that after a save the image holds the same option board and
    // version as the file.
    info[kOptionBoard] = 1;
    PutText(info + kSoftwareVersion, 17, ProgramVersionText());

    uint8_t rec[kRecordSize];
    std::memset(rec, 0xFF, sizeof rec);
    // Copies 32 of the field's 34 bytes. A text of sixteen characters is therefore stored without
    // a terminator, and the load has to cope with that.
    std::memcpy(rec + kRecModel, info + kModel, 32);
    std::memcpy(rec + kRecBandLow, info + kBandLow, 2);
    std::memcpy(rec + kRecBandHigh, info + kBandHigh, 2);
    rec[kRecBandNumber] = info[kBandNumber];
    // Taken from the global because the image keeps only the signalling set, which has lost the
    // trunking bit: sub-types 2 and 18 both have set 2.
    rec[kRecSubType] = g_bySubType;
    std::memcpy(rec + kRecIfFrequency, info + kIfFrequency, 4);
    // The five unused high bits are written as ones: conversion 1, doubling 0 and polarity 1 give
    // 0xF8 + 1 + 4 = 0xFD.
    rec[kRecIfBits] =
        static_cast<uint8_t>(0xF8 | (info[kIfConversionMode] != 0 ? 1 : 0) |
                             (info[kFrequencyDoubling] != 0 ? 2 : 0) | (info[kDcsPolarity] != 0 ? 4 : 0));
    uint8_t languages = 0;
    // The first of the eight flags is not stored. Flags 1 to 7 go to bits 0 to 6, so a full set
    // gives 0x7F.
    for (int i = 0; i < 7; ++i) {
        if (info[kLanguageFlags + 1 + i] != 0) {
            languages |= static_cast<uint8_t>(1u << i);
        }
    }
    rec[kRecLanguageBits] = languages;
    rec[kRecLanguageBits + 1] = 0;
    std::memcpy(rec + kRecProgrammingTime, info + kProgrammingTime, 16);
    // Method 1, radio type 1 and LCD type 3 give 1 + 4 + 0x30 = 0x35. The masks keep an oversized
    // value from spilling into its neighbour.
    rec[kRecTypeBits] =
        static_cast<uint8_t>((info[kProgrammingMethod] & 0x03) | ((info[kRadioType] & 0x03) << 2) |
                             ((info[kLcdType] & 0x0F) << 4));
    rec[kRecLinkType] = info[kLinkType];
    rec[kRecOptionBoard] = info[kOptionBoard];
    rec[kRecRadioLanguage] = g_nRadioLanguage;
    std::memcpy(rec + kRecSoftwareVersion, info + kSoftwareVersion, 32);
    std::memcpy(rec + kRecDataFileName, info + kDataFileName, 64);
    std::memcpy(rec + kRecFirmware, info + kFirmware, 32);
    std::memcpy(rec + kRecSerial, info + kSerial, 32);
    std::memcpy(rec + kRecHardware, info + kHardware, 16);
    return RecTreeWriteData(m_pFile, node, rec, kRecordSize) == static_cast<int32_t>(kRecordSize);
}

bool CMachineData::SaveTemplateRadioInfo(int32_t root) {
    const int32_t node = RecTreeCreateNode(m_pFile, root, kRecTreeKindChild, 1, kRecordSize, 0);
    if (node == 0) {
        return false;
    }
    const uint8_t* info = Area(RADIO_INFO);
    uint8_t rec[kRecordSize];
    std::memset(rec, 0xFF, sizeof rec);
    // Zeros instead of 0xFF, so that a marker shorter than the field is terminated. The marker
    // must fit the field's sixteen units, as the loop below does not check.
    std::memset(rec + kRecModel, 0, 32);
    const QString marker = QString::fromUtf16(kTemplateMarker);
    for (qsizetype i = 0; i < marker.size(); ++i) {
        Put16(rec + kRecModel + 2 * i, marker.at(i).unicode());
    }
    std::memcpy(rec + kRecBandLow, info + kBandLow, 2);
    std::memcpy(rec + kRecBandHigh, info + kBandHigh, 2);
    rec[kRecBandNumber] = info[kBandNumber];
    // The version is the one the image holds; unlike SaveRadioInfo, this method does not renew it
    // first.
    std::memcpy(rec + kRecSoftwareVersion, info + kSoftwareVersion, 32);
    return RecTreeWriteData(m_pFile, node, rec, kRecordSize) == static_cast<int32_t>(kRecordSize);
}

bool CMachineData::LoadTemplateRadioInfo() {
    // The caller shows language text 430 when this fails.
    const int32_t node = RecTreeFindPath(m_pFile, "/1");
    uint8_t rec[kRecordSize];
    // The order of the tests matters: the record is looked at only after a full read, since rec is
    // uninitialised until then.
    if (node == 0 || RecTreeReadData(m_pFile, node, rec, kRecordSize) != static_cast<int32_t>(kRecordSize) ||
        CBase::CodesToString(rec + kRecModel, 32) != QStringView(kTemplateMarker)) {
        return false;
    }
    uint8_t* info = Area(RADIO_INFO);
    const uint16_t bandLow = Get16(rec + kRecBandLow);
    const uint16_t bandHigh = Get16(rec + kRecBandHigh);
    Put16(info + kBandLow, bandLow);
    Put16(info + kBandHigh, bandHigh);
    info[kBandNumber] = rec[kRecBandNumber];
    // A template carries no model, so the model, kind, sub-type, signalling set and intermediate
    // frequency in use stay as they are.
    ModelChoice::ApplyLoadedBand(rec[kRecBandNumber], bandLow, bandHigh);
    TakeText(info + kSoftwareVersion, rec + kRecSoftwareVersion, 32);
    g_nDataVersion = DataVersionFromText(CBase::CodesToString(info + kSoftwareVersion, 34));
    return true;
}

bool CMachineData::SaveOrderLists(int32_t orderNode) {
    for (const OrderList& list : kOrderLists) {
        // A list whose condition fails gets no node at all, and the load skips it by the same
        // test.
        if (!Holds(list.cond)) {
            continue;
        }
        // Node lengths are 16 bits wide, so an area in the table must not exceed 65535 bytes.
        const auto length = static_cast<uint16_t>(list.area.size);
        const int32_t node = RecTreeCreateNode(m_pFile, orderNode, kRecTreeKindChild, list.id, length, 0);
        if (node == 0 || RecTreeWriteData(m_pFile, node, Area(list.area), length) != length) {
            return false;
        }
    }
    return true;
}

bool CMachineData::LoadOrderLists() {
    // Files older than this version are accepted without the lists, and the areas keep their
    // content. From this version on, a missing node for a list that applies fails the load.
    if (g_nDataVersion < kOrderListsVersion) {
        return true;
    }
    for (const uint16_t id : kOrderLoadIds) {
        const OrderList* list = FindOrderList(id);
        if (list == nullptr || !Holds(list->cond)) {
            continue;
        }
        const std::string path = RecTreePath({23, id});
        const int32_t node = RecTreeFindPath(m_pFile, path.c_str());
        if (node == 0) {
            return false;
        }
        // Read into a buffer first, so a list that turns out too short leaves its own area
        // untouched; lists read before it are already in the image. The 0xFF fill supplies the
        // tail of a short privacy-key list: after 30 bytes read, the rest of the area becomes
        // 0xFF.
        std::vector<uint8_t> bytes(list->area.size, 0xFF);
        const int32_t read = RecTreeReadData(m_pFile, node, bytes.data(), static_cast<int32_t>(bytes.size()));
        const int32_t needed =
            id == kPrivacyOrderId ? kPrivacyOrderMinimum : static_cast<int32_t>(bytes.size());
        if (read < needed) {
            return false;
        }
        std::memcpy(Area(list->area), bytes.data(), bytes.size());
    }
    return true;
}
