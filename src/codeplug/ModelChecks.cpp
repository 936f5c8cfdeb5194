// Model checks and radio identity: the methods of CUfApp that bind radios, files and system.ini to the models
// the program serves.
#include "codeplug/ModelChecks.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/PipeHandles.h"
#include "common/StdConvert.h"
#include "common/UfApp.h"

#include <unistd.h>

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
constexpr size_t kIdTextsSize = kIdHardware + 16 - kIdFirmware; // firmware, serial and hardware texts
static_assert(kIdTextsSize == 80);

constexpr size_t kFileModelOffset = 52;
constexpr size_t kFileModelBytes = 32;
constexpr size_t kFileHeadBytes = 100;

uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

bool OneOf(const QString& model, std::initializer_list<const char16_t*> names) {
    for (const char16_t* name : names) {
        if (model == QStringView(name)) {
            return true;
        }
    }
    return false;
}

struct FileModel {
    const char16_t* name;
    int code;
};
constexpr std::array<FileModel, 14> kFileModels = {{
    {u"XR410", 1},
    {u"XR620", 2},
    {u"XR420", 3},
    {u"XM530", 4},
    {u"VKP2160", 5},
    {u"VKM2160", 6},
    {u"VLP2160", 7},
    {u"VLM2160", 8},
    {u"XM560", 9},
    {u"NB305D", 10},
    {u"YM520", 11},
    {u"YM520H", 12},
    {u"XM530H", 13},
    {u"A55A", kFileModelTemplate},
}};

struct BandRule {
    bool nb305d; // the rule of NB305D, or of the other models
    uint16_t low;
    uint16_t high;
    int band;
};
constexpr std::array<BandRule, 8> kBandRules = {{
    {false, 136, 174, 0},
    {false, 400, 470, 1},
    {false, 450, 520, 2},
    {false, 350, 400, 3},
    {true, 136, 174, 0},
    {true, 400, 470, 1},
    {true, 450, 520, 2},
    {true, 350, 370, 3},
}};

void ResetStartupModel(const QString& model, int subTypeLow) {
    CBase::WriteIniString(QStringLiteral("file"), QStringLiteral("file_path"), QString());
    g_strRadioModel = model;
    g_nSubTypeLow = subTypeLow;
    g_nFreqNo = 1;
    g_dMinRxFreq = 400.0;
    g_dMaxRxFreq = 470.0;
}

} // namespace

bool CUfApp::ParseRadioIdentity(QString& model, uint8_t& hardwareCode, int& bandIndex, uint8_t& byte162,
                                std::span<const uint8_t> identity) {
    if (identity.size() < kIdentitySize) {
        return false;
    }
    const uint8_t* id = identity.data();
    byte162 = id[kIdByte162];
    hardwareCode = id[kIdHardwareCode];
    model = CodesToString(id + kIdModel, 32);

    const uint16_t low = Get16(id + kIdBandLow);
    const uint16_t high = Get16(id + kIdBandHigh);
    const bool nb305d = model == QStringLiteral("NB305D");
    const bool other = OneOf(model, {u"XR410", u"VKP2160", u"XR620", u"VLP2160", u"XM530", u"YM520",
                                     u"XM530H", u"YM520H", u"VKM2160", u"VLM2160", u"XR420", u"XM560"});
    if (nb305d || other) {
        for (const BandRule& rule : kBandRules) {
            if (rule.nb305d == nb305d && rule.low == low && rule.high == high) {
                bandIndex = rule.band;
                break;
            }
        }
    }

    const QString firmware = CodesToString(id + kIdFirmware, 32);
    g_nIdentityNumber = firmware.size() >= 10 ? StdConvert::TextToLong(QStringView(firmware).mid(6, 3)) : 0;
    return true;
}

void CUfApp::UnpackIdentityOptions(std::span<const uint8_t> identity, std::span<uint8_t, 16> flags) {
    std::fill(flags.begin(), flags.end(), uint8_t{0});
    if (identity.size() <= kIdOptions) {
        return;
    }
    for (int i = 0; i < 6; ++i) {
        flags[10 + static_cast<size_t>(i)] = (identity[kIdOptions] >> (i + 2)) & 1u;
    }
}

bool CUfApp::CopyIdentityToImage(std::span<const uint8_t> identity, std::span<uint8_t> file) {
    if (identity.size() < kIdentitySize || file.size() < kFileTexts + kIdTextsSize) {
        return false;
    }
    std::memcpy(file.data() + kFileOptionWord, identity.data() + kIdOptions, 4);
    std::memcpy(file.data() + kFileTexts, identity.data() + kIdFirmware, kIdTextsSize);
    std::memcpy(file.data() + kFileRadioData, identity.data() + kIdRadioData, 6);
    return true;
}

bool CUfApp::IsEarlySeriesRadio(std::span<const uint8_t> identity) {
    if (identity.size() < kIdentitySize) {
        return false;
    }
    const QString serial = CodesToString(identity.data() + kIdSerial, 32);
    if (OneOf(g_strRadioModel, {u"VKM2160", u"VLM2160"})) {
        return serial.size() >= 16 && StdConvert::TextToLong(QStringView(serial).mid(3, 1)) <= 2;
    }
    if (OneOf(g_strRadioModel, {u"XM530", u"YM520"})) {
        return serial.size() >= 16 && StdConvert::TextToLong(QStringView(serial).mid(4, 4)) <= 1420;
    }
    return false;
}

int CUfApp::GetModelKind(const QString& model) {
    if (OneOf(model, {u"XR410", u"XR420", u"XR620", u"NB305D", u"VKP2160", u"VLP2160"})) {
        return 0;
    }
    if (OneOf(model, {u"XM530", u"YM520", u"XM530H", u"YM520H", u"XM560", u"VKM2160", u"VLM2160"})) {
        return 1;
    }
    return 2;
}

int CUfApp::GetFileModelCode(const QString& path) {
    std::array<uint8_t, kFileHeadBytes> head{};
    const int read = ReadFileToBuffer(path, head);
    if (read <= static_cast<int>(kFileModelOffset)) {
        return 0;
    }
    const int bytes =
        std::min<int>(static_cast<int>(kFileModelBytes), read - static_cast<int>(kFileModelOffset));
    const QString model = CodesToString(head.data() + kFileModelOffset, bytes);
    for (const FileModel& entry : kFileModels) {
        if (model == QStringView(entry.name)) {
            return entry.code;
        }
    }
    return 0;
}

bool CUfApp::CheckStartupModel(int kind, const QString& model) {
    if (kind == 0) {
        if (OneOf(model, {u"XR410", u"XR420", u"XR620", u"NB305D"})) {
            return true;
        }
        ResetStartupModel(QStringLiteral("XR410"), 2);
        return false;
    }
    if (kind == 1) {
        if (OneOf(model, {u"XM530", u"YM520", u"XM530H", u"YM520H", u"XM560"})) {
            return true;
        }
        ResetStartupModel(QStringLiteral("XM530"), 2);
        return false;
    }
    if (g_nSubTypeLow <= 1) {
        return true;
    }
    ResetStartupModel(QStringLiteral("VTR2160"), 0);
    return false;
}

void CUfApp::ClosePipeHandles(bool closeControl) {
    for (int* handle : {&g_hPipeWrite, &g_hPipeRead}) {
        if (*handle != kInvalidPipeHandle) {
            ::close(*handle);
            *handle = kInvalidPipeHandle;
        }
    }
    if (closeControl && g_hPipeControl != kInvalidPipeHandle) {
        ::close(g_hPipeControl);
        g_hPipeControl = kInvalidPipeHandle;
    }
}
