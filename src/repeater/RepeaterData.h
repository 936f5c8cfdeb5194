#pragma once

#include "common/IniLib.h"
#include "repeater/RepeaterKeySet.h"
#include "repeater/RepeaterRecords.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>

// The typed face of the repeater's configuration file: named keys of fixed sections read and written through
// the INI library, the table of 16 channels kept in step with the channel sections, defaults for every
// missing key and the model information. Every view, the text exchange, the file commands and the
// configuration transfer go through it; none of them touches the file directly. It runs on the user-interface
// thread only.
//
// While no configuration is loaded every getter returns 0 or false and every setter writes nothing. A setter
// of a record writes the keys its key set covers (all of them unless told otherwise): a settings view names
// the keys of what the user set. Why a text import stopped, and at which line of the file (1-based; 0 for the
// whole file).
enum class RepeaterImportStop {
    None,
    CannotOpen,
    NoByteOrderMark,
    LineTooLong,
    ForeignModel,
    NoGeneralBlock,
    ShortGeneralBlock,
    NoNetworkBlock,
    ShortNetworkBlock,
    NoChannelBlock,
    ShortChannelLine,
    UnendedChannelLine,
    TooManyChannels,
    BadValue,
};

struct RepeaterImportResult {
    RepeaterImportStop stop = RepeaterImportStop::None;
    int line = 0;
    int channels = 0; // channel lines stored before the import ended
    bool Ok() const { return stop == RepeaterImportStop::None; }
};

class RepeaterData {
public:
    RepeaterData();

    // The current configuration; replacing it reloads the channel table (no repair, no defaults).
    CfgFile* Config() const { return cfg_.get(); }
    void SetConfig(std::unique_ptr<CfgFile> cfg);
    std::unique_ptr<CfgFile> TakeConfig();

    // The band of the current model in MHz, used to make channel 0 of an empty configuration.
    void SetBand(double minMHz, double maxMHz);

    // ---- Channel table ----
    // The slot's record (an empty slot shows the template with kind 0); null above slot 15.
    const RepeaterChannel* GetChannel(int index);
    // The slot takes the record; its section gets the keys of the channel's kind that keys covers.
    void SetChannel(const RepeaterChannel& channel, int index,
                    const RepeaterKeySet& keys = RepeaterKeySet::Every());
    // Slot index of the new channel, -1 when all 16 slots are used.
    int AddChannel(uint8_t kind);
    void DeleteChannel(int index);
    // Refused when another used slot has exactly this name or the name is longer than 63 characters.
    bool RenameChannel(int index, const QString& name);
    int FindChannelByName(const QString& name) const;
    int GetChannelCount() const;
    // The previous value (0 when the key was absent).
    uint8_t SetActiveChannel(uint8_t index);
    uint8_t GetActiveChannel() const;
    const RepeaterChannel& DefaultChannel() const { return defaultChannel_; }

    // ---- Model information ----
    // path " " reads the current configuration, any other path a file loaded for the call.
    bool GetModelInfo(RepeaterModel& model, const QString& path) const;
    // name " " reads the current configuration, any other name the given configuration text.
    bool GetModelInfoFromText(RepeaterModel& model, const QString& name, const QString& text) const;
    bool SetModelInfo(const RepeaterModel& model);
    void AddModelSection();

    // ---- Whole configuration ----
    void AddMissingDefaults();
    void NormalizeChannels();
    // Loads the template file as the current configuration, keeping the current local_ip; an empty path or a
    // file that cannot be read changes nothing. Returns whether the template was taken.
    bool PasteTemplate(const QString& path);
    // Writes the current configuration to path (owner read/write only) without changing the current file name
    // or modified flag; the outcome tells why it was not written.
    SafeWrite::Outcome SaveCopyAs(const QString& path) const;

    // ---- Comma-separated text exchange (RepeaterDataText.cpp) ----
    // The model line, the general settings, eight network settings and thirteen fields per channel. The
    // outcome tells why the file was not written (an existing file is then left whole).
    SafeWrite::Outcome ExportText(const QString& path) const;
    // Stores what the file carries into the current configuration as it is read; the result says where and
    // why it stopped early.
    RepeaterImportResult ImportText(const QString& path);

    // ---- Section accessors ----
    int32_t GetLanguage() const;
    bool SetLanguage(int32_t index);
    bool GetSerialNumber(QString& text) const;
    bool SetSerialNumber(const QString& text);
    bool GetSoftVersion(QString& text) const;
    bool SetSoftVersion(const QString& text);
    uint32_t GetBaseStationId() const;
    void SetBaseStationId(uint32_t id);
    void GetAccessIdRange(uint32_t& min, uint32_t& max) const;
    void SetAccessIdRange(uint32_t min, uint32_t max, const RepeaterKeySet& keys = RepeaterKeySet::Every());
    int32_t GetWorkMode() const;
    void SetWorkMode(int32_t mode);
    bool GetHangTimes(RepeaterHangTimes& times) const;
    // A value above 15000 ms leaves its key unchanged; the others are still written.
    bool SetHangTimes(const RepeaterHangTimes& times, const RepeaterKeySet& keys = RepeaterKeySet::Every());
    uint32_t GetDigitalModCoef() const;
    bool SetDigitalModCoef(uint32_t coef);
    bool GetNetSettings(RepeaterNetSettings& net) const;
    // Refused (nothing written) when server_ip, server_port or local_ip is 0.
    bool SetNetSettings(const RepeaterNetSettings& net, const RepeaterKeySet& keys = RepeaterKeySet::Every());
    bool GetNetTimers(RepeaterNetTimers& timers) const;
    bool SetNetTimers(const RepeaterNetTimers& timers, const RepeaterKeySet& keys = RepeaterKeySet::Every());
    bool GetFanSettings(RepeaterFanSettings& fan) const;
    bool SetFanSettings(const RepeaterFanSettings& fan, const RepeaterKeySet& keys = RepeaterKeySet::Every());
    void GetTimeSync(RepeaterTimeSync& sync) const;
    bool SetTimeSync(const RepeaterTimeSync& sync, const RepeaterKeySet& keys = RepeaterKeySet::Every());

    static QString ChannelSectionName(int index);

private:
    void ReadAllChannels();
    void ReadChannelSection(int index);
    void WriteChannelSection(int index, const RepeaterKeySet& keys = RepeaterKeySet::Every());
    void DeleteChannelSection(int index);

    std::unique_ptr<CfgFile> cfg_;
    std::array<RepeaterChannel, kRepeaterChannelSlots> channels_{};
    RepeaterChannel defaultChannel_;
    double bandMinMHz_ = 400.0;
    double bandMaxMHz_ = 470.0;
};
