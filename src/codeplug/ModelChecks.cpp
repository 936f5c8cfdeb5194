/*
 * Decodes the identity record of a radio and the model name in a codeplug file's head, and checks
 * the model found at start-up against its kind. The methods are static and share only
 * g_nIdentityNumber, which ParseRadioIdentity writes. Questions that depend on the model go to the
 * rule table, by name or for the current model. A start-up model that fails its check is replaced
 * through ModelChoice, so the model globals may differ after CheckStartupModel.
 */
#include "codeplug/ModelChecks.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/ModelChoice.h"
#include "codeplug/ModelTraits.h"
#include "codeplug/RadioInfo.h"
#include "common/LittleEndian.h"
#include "common/StdConvert.h"

#include <array>
#include <cstring>

int g_nIdentityNumber = 0;

namespace {

constexpr size_t kIdModel = 36;
constexpr size_t kIdFirmware = 68;
constexpr size_t kIdSerial = 100;
constexpr size_t kIdHardware = 132;
constexpr size_t kIdBandLow = 148;
constexpr size_t kIdBandHigh = 150;
constexpr size_t kIdOptions = 152;
constexpr size_t kIdRadioData = 156;
constexpr size_t kIdByte162 = 162;
constexpr size_t kIdHardwareCode = 166;

// Where node /1 of a saved codeplug puts the identity values (the node's data begins at file offset 52).
constexpr size_t kFileOptionWord = 52 + 0x4C;
constexpr size_t kFileTexts = 52 + 0xB0;
constexpr size_t kFileRadioData = 52 + 0x46;
// The three texts lie back to back in the record and in the file, so one copy moves them: 132 + 16
// - 68 = 80 bytes.
constexpr size_t kIdTextsSize = kIdHardware + 16 - kIdFirmware; // firmware, serial and hardware texts
static_assert(kIdTextsSize == 80);

constexpr size_t kFileModelOffset = 52;
constexpr size_t kFileModelBytes = 32;
constexpr size_t kFileHeadBytes = 100;

using le::Get16;

// A stored model that does not belong to its kind gives way to what File > New offers first for the kind,
// the whole choice: a save of its defaults loads back as it was saved.
void ResetStartupModel(int kind) {
    CBase::WriteIniString(QStringLiteral("file"), QStringLiteral("file_path"), QString());
    // NewDefault leaves the band at 1, a fixed one, so Apply also puts the intermediate frequency
    // and its options back to the fixed values.
    ModelChoice::NewDefault(kind).Apply();
}

} // namespace

bool CModelChecks::ParseRadioIdentity(QString& model, uint8_t& hardwareCode, int& bandIndex, uint8_t& byte162,
                                      std::span<const uint8_t> identity) {
    // Checked before the first output is written, so a refused record leaves the caller's values
    // alone.
    if (identity.size() < kIdentitySize) {
        return false;
    }
    const uint8_t* id = identity.data();
    byte162 = id[kIdByte162];
    hardwareCode = id[kIdHardwareCode];
    model = CodesToString(id + kIdModel, 32);

    const uint16_t low = Get16(id + kIdBandLow);
    const uint16_t high = Get16(id + kIdBandHigh);
    // Edges 400 and 470 give band 1. For NB305D, 350 and 370 give band 3 while 350 and 400 match
    // nothing, and then bandIndex keeps the caller's value.
    if (ModelHas(model, ModelRule::Nb305dBands) || ModelHas(model, ModelRule::StandardBands)) {
        for (int band = 0; band < ModelChoice::kFixedBands; ++band) {
            const auto edges = ModelChoice::FixedBandEdges(band, model);
            if (edges && edges->lowMHz == low && edges->highMHz == high) {
                bandIndex = band;
                break;
            }
        }
    }

    const QString firmware = CodesToString(id + kIdFirmware, 32);
    // Ten characters are required although the number ends at the ninth: "ABCDEF123G" hands "123"
    // to the conversion. A shorter text sets 0, so the number of an earlier radio does not linger.
    g_nIdentityNumber = firmware.size() >= 10 ? StdConvert::TextToLong(QStringView(firmware).mid(6, 3)) : 0;
    return true;
}

void CModelChecks::UnpackIdentityOptions(std::span<const uint8_t> identity, std::span<uint8_t, 16> flags) {
    // Cleared before the length check, so a record too short to hold byte 152 yields sixteen
    // zeros.
    std::fill(flags.begin(), flags.end(), uint8_t{0});
    if (identity.size() <= kIdOptions) {
        return;
    }
    // Byte 0x44 has bits 2 and 6 set and so raises flags 10 and 14; bits 0 and 1 are dropped.
    for (int i = 0; i < 6; ++i) {
        flags[10 + static_cast<size_t>(i)] = (identity[kIdOptions] >> (i + 2)) & 1u;
    }
}

bool CModelChecks::CopyIdentityToImage(std::span<const uint8_t> identity, std::span<uint8_t> file) {
    // The texts end at 228 + 80 = 308, beyond the other two targets, so this one test covers all
    // three copies.
    if (identity.size() < kIdentitySize || file.size() < kFileTexts + kIdTextsSize) {
        return false;
    }
    std::memcpy(file.data() + kFileOptionWord, identity.data() + kIdOptions, 4);
    std::memcpy(file.data() + kFileTexts, identity.data() + kIdFirmware, kIdTextsSize);
    std::memcpy(file.data() + kFileRadioData, identity.data() + kIdRadioData, 6);
    return true;
}

bool CModelChecks::IsEarlySeriesRadio(std::span<const uint8_t> identity) {
    if (identity.size() < kIdentitySize) {
        return false;
    }
    const QString serial = CodesToString(identity.data() + kIdSerial, 32);
    // The current model picks the rule, not the model name inside the record. No table row has
    // both series rules, so their order does not matter.
    if (CurrentModelHas(ModelRule::SerialDigitSeries)) {
        return serial.size() >= 16 && StdConvert::TextToLong(QStringView(serial).mid(3, 1)) <= 2;
    }
    if (CurrentModelHas(ModelRule::SerialNumberSeries)) {
        // The fifth to eighth characters count: "1420" is still early, "1421" is not.
        return serial.size() >= 16 && StdConvert::TextToLong(QStringView(serial).mid(4, 4)) <= 1420;
    }
    return false;
}

int CModelChecks::GetModelKind(const QString& model) {
    switch (ModelKindOf(model)) {
    case ModelKind::Portable:
        return 0;
    case ModelKind::Mobile:
        return 1;
    default:
        return 2;
    }
}

int CModelChecks::GetFileModelCode(const QString& path) {
    std::array<uint8_t, kFileHeadBytes> head{};
    const int read = ReadFileToBuffer(path, head);
    // At least one byte of the name must have been read; this also catches a negative count.
    if (read <= static_cast<int>(kFileModelOffset)) {
        return 0;
    }
    // A file cut off at 70 bytes gives 70 - 52 = 18 bytes of name to decode.
    const int bytes =
        std::min<int>(static_cast<int>(kFileModelBytes), read - static_cast<int>(kFileModelOffset));
    const QString model = CodesToString(head.data() + kFileModelOffset, bytes);
    if (model == QStringView(radioinfo::kTemplateMarker)) {
        return kFileModelTemplate;
    }
    const ModelTraits* traits = FindModelTraits(model);
    // The repeater's row has code 0 as well, so 0 does not tell it from an unknown name.
    return traits != nullptr ? traits->fileCode : 0;
}

bool CModelChecks::CheckStartupModel(int kind, const QString& model) {
    if (kind == 0) {
        if (ModelHas(model, ModelRule::CodeplugPortable)) {
            return true;
        }
        ResetStartupModel(0);
        return false;
    }
    if (kind == 1) {
        if (ModelHas(model, ModelRule::CodeplugMobile)) {
            return true;
        }
        ResetStartupModel(1);
        return false;
    }
    // Any other kind is judged by the signalling set alone, which for the repeater is its model
    // index. The default put in for kind 2 has index 0 and would pass.
    if (g_nSubTypeLow <= 1) {
        return true;
    }
    ResetStartupModel(kind);
    return false;
}
