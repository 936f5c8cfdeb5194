/*
 * Reads and writes the repeater's settings in a CfgFile, through tables that pair each key with a
 * record field, and keeps the channel table in memory beside it. SetConfig, TakeConfig and
 * NormalizeChannels reload channels_ from the configuration; a changed channel is stored there and
 * then written to its section by WriteChannelSection. The other sections have no copy here, so
 * their accessors go straight to cfg_. Setters that take a RepeaterKeySet write only the keys it
 * covers. SetConfig adds no defaults: that is left to AddMissingDefaults, and SetBand has to come
 * before it for a first channel to fit the model's band.
 */
#include "repeater/RepeaterData.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "common/LangKeyTexts.h"
#include "repeater/RepeaterKeys.h"

#include <QFile>

#include <cmath>
#include <iterator>

namespace {

using namespace repeatersections;

using ChannelKey = RepeaterKey<RepeaterChannel>;
using C = RepeaterChannel;

// The keys every channel section holds, in the order they are written.
const ChannelKey kChannelHead[] = {
    {"chn_name", &C::chn_name},   {"type", &C::type},           {"send_freq", &C::send_freq},
    {"recv_freq", &C::recv_freq}, {"pow_level", &C::pow_level}, {"band_width", &C::band_width},
};
// Kept apart from the head because ForChannelKeys visits it for analog channels alone.
const ChannelKey kSql{"sql", &C::sql};
// Kept apart because its place differs: right after the head when reading, and only for channels
// that are not analog when writing.
const ChannelKey kColourCode{"cc", &C::cc};
const ChannelKey kDigitalEncryption[] = {
    {"digital_encrypt_type", &C::digital_encrypt_type},
    {"digital_encrypt_key_id", &C::digital_encrypt_key_id},
};
const ChannelKey kAnalogType{"analog_type", &C::analog_type};
// analog_type picks between this key (2) and the two-tone key (1); with any other value neither is
// visited.
const ChannelKey kFiveToneSystem{"n5tone_sys", &C::n5tone_sys};
const ChannelKey kTwoToneSystem{"n2tone_sys", &C::n2tone_sys};
// The squelch and scrambling keys of analog and mixed channels, in the order they are written.
const ChannelKey kAnalogTail[] = {
    {"css_type_tx", &C::css_type_tx},
    {"cdcss_code_tx", &C::cdcss_code_tx},
    {"ctcss_freq_tx", &C::ctcss_freq_tx},
    {"css_type_rx", &C::css_type_rx},
    {"cdcss_code_rx", &C::cdcss_code_rx},
    {"ctcss_freq_rx", &C::ctcss_freq_rx},
    {"analog_encrypt_type", &C::analog_encrypt_type},
    {"analog_encrypt_data", &C::analog_encrypt_data},
};

using N = RepeaterNetSettings;
// The network keys in the order SetNetSettings writes them; the first sixteen decide its result.
const RepeaterKey<N> kNetKeys[] = {
    {"server_port", &N::server_port},
    {"server_ip", &N::server_ip, CFG_IPV4},
    {"local_ip", &N::local_ip, CFG_IPV4},
    {"dns", &N::dns, CFG_IPV4},
    {"local_port", &N::local_port},
    {"gateway_ip", &N::gateway_ip, CFG_IPV4},
    {"mask_ip", &N::mask_ip, CFG_IPV4},
    {"use_dhcp", &N::use_dhcp},
    {"use_as_server", &N::use_as_server},
    {"slot_in_wide0", &N::slot_in_wide0},
    {"slot_in_wide1", &N::slot_in_wide1},
    {"slot_id0", &N::slot_id0},
    {"slot_id1", &N::slot_id1},
    {"srv_dn", &N::srv_dn},
    {"beacon_duration", &N::beacon_duration},
    {"beacon_interval", &N::beacon_interval},
    {"encrypt_type", &N::encrypt_type},
    {"encrypt_key", &N::encrypt_key},
    {"msg_delay", &N::msg_delay},
    {"t3_controller_ip", &N::t3_controller_ip, CFG_IPV4},
    {"bsci_rtp_rx_port", &N::bsci_rtp_rx_port},
    {"t3_ctrl_rtp_rx_port", &N::t3_ctrl_rtp_rx_port},
    {"snmp_manager_address", &N::snmp_manager_address, CFG_IPV4},
    {"snmp_trap_address", &N::snmp_trap_address, CFG_IPV4},
    {"t3_jitter_buf_num", &N::t3_jitter_buf_num},
    {"t3_controller_dn", &N::t3_controller_dn},
    {"snmp_community", &N::snmp_community},
};
// Counts positions in kNetKeys, from server_port to beacon_interval. A key inserted among them
// shifts which failed writes SetNetSettings reports.
constexpr int kNetKeysInResult = 16;
// The first nine fields of the record read as 0 when their key is absent.
constexpr const char* kNetZeroWhenAbsent[] = {"use_dhcp",   "local_ip",    "mask_ip",
                                              "gateway_ip", "dns",         "use_as_server",
                                              "server_ip",  "server_port", "local_port"};

using T = RepeaterNetTimers;
// These keys live in the same section as kNetKeys, and no name stands in both tables, so
// SetNetTimers and SetNetSettings do not overwrite each other's values.
const RepeaterKey<T> kTimerKeys[] = {
    {"monitor_port", &T::monitor_port},
    {"rcv_port_bg", &T::rcv_port_bg},
    {"treq", &T::treq},
    {"nreq", &T::nreq},
    {"theartbeat", &T::theartbeat},
    {"tptt_req", &T::tptt_req},
    {"nptt_req", &T::nptt_req},
    {"tptt_end", &T::tptt_end},
    {"nptt_end", &T::nptt_end},
    {"en_ais_register", &T::en_ais_register},
    {"ais_account", &T::ais_account},
    {"ais_server_address", &T::ais_server_address, CFG_IPV4},
    {"ais_server_port", &T::ais_server_port},
    {"ais_reregister_period", &T::ais_reregister_period},
    {"ais_password", &T::ais_password},
};

using F = RepeaterFanSettings;
const RepeaterKey<F> kFanKeys[] = {
    {"fantemp", &F::fantemp}, {"fantempstop", &F::fantempstop}, {"powamp", &F::powamp},
    {"swr", &F::swr},         {"fanmode", &F::fanmode},
};

using H = RepeaterHangTimes;
// SetHangTimes fetches each member as an int32_t field, so a field of another type in this table
// would make its std::get fail.
const RepeaterKey<H> kHangKeys[] = {
    {"group_hangtime", &H::group},
    {"prv_hangtime", &H::privateCall},
    {"emerg_hangtime", &H::emergency},
    {"hangtime", &H::hang},
    {"sit", &H::sit},
};

using S = RepeaterTimeSync;
const RepeaterKey<S> kTimeSyncKeys[] = {
    {"enable_net_time_sync", &S::enable, CFG_INT32},
    {"time_broadcast_period", &S::period},
    {"time_zone", &S::zone},
    {"tz_stand_name", &S::zoneName},
};

using M = RepeaterModel;
// In the order SetModelInfo writes them.
const RepeaterKey<M> kModelKeys[] = {
    {"type", &M::type},       {"subtype", &M::subtype}, {"freqno", &M::freqno},
    {"freqmin", &M::freqmin}, {"freqmax", &M::freqmax}, {"model", &M::model},
};

// The section is a reference to the shared name, not a copy, so it must refer to an object that
// lives as long as the tables.
struct DefaultKey {
    const QString& section;
    const char* key;
    const char* text;
};

// The defaults in the order they are written, which is the order of the keys in a configuration made from
// nothing. A value is written as text: the text is the same whatever type its accessor reads it with.
const DefaultKey kDefaults[] = {
    {kCommon, "softversion", "V1.0.0"},
    {kCommon, "sn", "123456"},
    {kCommon, "bs_id", "123456"},
    {kCommon, "language", "0"},
    {kCommon, "group_hangtime", "4000"},
    {kCommon, "prv_hangtime", "4000"},
    {kCommon, "emerg_hangtime", "4000"},
    {kCommon, "hangtime", "4000"},
    {kCommon, "sit", "4000"},
    {kCommon, "min_access_msid", "0"},
    {kCommon, "max_access_msid", "16777215"},
    {kCommon, "enable_net_time_sync", "0"},
    {kCommon, "time_broadcast_period", "60"},
    {kCommon, "time_zone", "1440"},
    {kChannels, "digital_mod_coef", "950"},
    // Read as 8 bits this names slot 16, which holds no channel: no channel is active.
    {kChannels, "active_chn", "10000"},
    {kNet, "local_ip", "192.168.1.100"},
    {kNet, "server_ip", "192.168.1.180"},
    {kNet, "server_port", "10405"},
    {kNet, "gateway_ip", "192.168.1.1"},
    {kNet, "mask_ip", "255.255.255.0"},
    {kNet, "local_port", "10405"},
    {kNet, "dns", "0.0.0.0"},
    {kNet, "use_dhcp", "0"},
    {kNet, "use_as_server", "0"},
    {kNet, "slot_in_wide0", "0"},
    {kNet, "slot_in_wide1", "0"},
    {kNet, "slot_id0", "0"},
    {kNet, "slot_id1", "1"},
    {kNet, "srv_dn", ""},
    {kNet, "beacon_duration", "1000"},
    {kNet, "beacon_interval", "60"},
    {kNet, "encrypt_type", "0"},
    {kNet, "encrypt_key", ""},
    {kNet, "msg_delay", "120"},
    {kNet, "monitor_port", "5060"},
    {kNet, "rcv_port_bg", "11010"},
    {kNet, "treq", "5000"},
    {kNet, "nreq", "3"},
    {kNet, "theartbeat", "10000"},
    {kNet, "tptt_req", "20"},
    {kNet, "nptt_req", "3"},
    {kNet, "tptt_end", "20"},
    {kNet, "nptt_end", "3"},
    {kNet, "en_ais_register", "0"},
    {kNet, "ais_account", "1"},
    {kNet, "ais_password", ""},
    {kNet, "ais_server_address", "192.168.1.200"},
    {kNet, "ais_server_port", "5060"},
    {kNet, "ais_reregister_period", "5"},
    {kNet, "t3_controller_ip", "192.168.1.200"},
    {kNet, "bsci_rtp_rx_port", "9701"},
    {kNet, "t3_ctrl_rtp_rx_port", "9701"},
    {kNet, "snmp_manager_address", "192.168.0.135"},
    {kNet, "snmp_trap_address", "192.168.0.135"},
    {kNet, "snmp_community", "Tollmink"},
    {kNet, "t3_jitter_buf_num", "2"},
    {kNet, "t3_controller_dn", ""},
};
// Apart from kDefaults because AddMissingDefaults writes them in a step of their own, after the
// channels have been put in order.
const DefaultKey kFanDefaults[] = {
    {kFan, "fantemp", "40"}, {kFan, "fantempstop", "30"}, {kFan, "powamp", "85"},
    {kFan, "swr", "30"},     {kFan, "fanmode", "1"},
};

// An empty text is passed on like any other, so keys such as srv_dn and encrypt_key get a default
// too.
void WriteDefaults(CfgFile* cfg, std::span<const DefaultKey> defaults) {
    for (const DefaultKey& d : defaults) {
        const QString text = QString::fromLatin1(d.text);
        CfgSetDefault(cfg, d.section, QString::fromLatin1(d.key), &text, CFG_STRING);
    }
}

template <class Record, size_t N>
bool ReadAll(const CfgFile* cfg, const QString& section, const RepeaterKey<Record> (&keys)[N],
             Record& record) {
    bool all = true;
    for (const RepeaterKey<Record>& key : keys) {
        // The read stands before "&& all" so that one missing key does not keep the keys after it
        // from being read; the result still turns false.
        all = key.Read(cfg, section, record) && all;
    }
    return all;
}

// Writes the keys the set covers; true when every write done succeeded.
template <class Record, size_t N>
bool WriteAll(CfgFile* cfg, const QString& section, const RepeaterKey<Record> (&keys)[N],
              const Record& record, const RepeaterKeySet& covered = RepeaterKeySet::Every()) {
    bool all = true;
    for (const RepeaterKey<Record>& key : keys) {
        if (covered.Covers(key.name)) {
            // As in ReadAll, a failed write does not stop the later ones. A key outside the set
            // counts as no failure, so an empty set gives true.
            all = key.Write(cfg, section, record) && all;
        }
    }
    return all;
}

// The text alone cannot tell a missing key from an empty value; a caller that has to know passes
// found.
QString ReadText(const CfgFile* cfg, const QString& section, const char* key, bool* found = nullptr) {
    QString text;
    const bool ok = CfgGetValue(cfg, section, QString::fromLatin1(key), &text, CFG_STRING) >= 0;
    if (found) {
        *found = ok;
    }
    return text;
}

// Only a result of exactly 1 counts as written, whereas a read succeeds with any result that is
// not negative.
bool WriteText(CfgFile* cfg, const QString& section, const char* key, const QString& text) {
    return CfgSetValue(cfg, section, QString::fromLatin1(key), &text, CFG_STRING) == 1;
}

// The type has to match V, since the value is handed over by address: CFG_UINT8 goes with uint8_t,
// CFG_LONG with int32_t.
template <class V>
bool ReadValue(const CfgFile* cfg, const QString& section, const char* key, V& value, int type) {
    return CfgGetValue(cfg, section, QString::fromLatin1(key), &value, type) >= 0;
}

template <class V>
bool WriteValue(CfgFile* cfg, const QString& section, const char* key, V value, int type) {
    return CfgSetValue(cfg, section, QString::fromLatin1(key), &value, type) == 1;
}

// The mere presence of the file decides, not its content. It is looked up again for every channel
// section read, so a file added or removed takes effect at the next reload.
bool NorthAmerica() {
    return CBase::FileExists(g_strAppDir + QStringLiteral("/NAmerica.txt"));
}

// The type alone decides. An unused slot may still hold a name and frequencies, because GetChannel
// fills it with the defaults.
bool Used(const RepeaterChannel& channel) {
    return channel.type != kRepeaterChannelEmpty;
}

// The starting values of every new channel, with frequencies in Hz. NormalizeChannels may later
// replace the two frequencies in defaultChannel_.
RepeaterChannel TemplateChannel() {
    RepeaterChannel c;
    c.chn_name = QStringLiteral("Channel");
    c.type = kRepeaterChannelAnalog;
    c.send_freq = 410012500;
    c.recv_freq = 400012500;
    c.pow_level = 1;
    c.band_width = 0;
    c.cc = 1;
    c.digital_encrypt_type = 1;
    c.digital_encrypt_key_id = 1;
    c.ctcss_freq_rx = 670;
    c.ctcss_freq_tx = 670;
    c.cdcss_code_rx = 19;
    c.cdcss_code_tx = 19;
    // With this value ForChannelKeys visits n5tone_sys and not n2tone_sys, so the system set on
    // the next line is the one a new analog channel writes.
    c.analog_type = 2;
    c.n5tone_sys = 1;
    return c;
}

bool ValidSlot(int index) {
    return index >= 0 && index < kRepeaterChannelSlots;
}

} // namespace

RepeaterData::RepeaterData() : defaultChannel_(TemplateChannel()) {}

// Takes ownership; a configuration held before is destroyed without being saved here. A null one
// is allowed and leaves every slot empty.
void RepeaterData::SetConfig(std::unique_ptr<CfgFile> cfg) {
    cfg_ = std::move(cfg);
    ReadAllChannels();
}

std::unique_ptr<CfgFile> RepeaterData::TakeConfig() {
    // The move leaves cfg_ null, so the reload that follows empties the channel table, which would
    // otherwise describe a configuration that is no longer held.
    std::unique_ptr<CfgFile> cfg = std::move(cfg_);
    ReadAllChannels();
    return cfg;
}

// Only stores the limits. NormalizeChannels uses them, and only when the configuration holds no
// channel, so existing channels keep their frequencies.
void RepeaterData::SetBand(double minMHz, double maxMHz) {
    bandMinMHz_ = minMHz;
    bandMaxMHz_ = maxMHz;
}

// Section numbers start at 0, while the default names start at 1: the section of "Channel 1" in
// the first slot ends in 0.
QString RepeaterData::ChannelSectionName(int index) {
    return kChannels + QString::number(index);
}

// ---- Channel table ----

void RepeaterData::ReadAllChannels() {
    // Emptied first, so that nothing of the previous configuration stays in a slot whose section
    // lacks a key or does not exist.
    channels_.fill(RepeaterChannel{});
    if (!cfg_) {
        return;
    }
    for (int i = 0; i < kRepeaterChannelSlots; ++i) {
        ReadChannelSection(i);
    }
}

// Calls visit with each key of a channel section in the order the section holds them, by the channel's kind
// and signalling. visit may read the key into the channel: what it reads decides the keys that follow.
namespace {

template <class Visit>
void ForChannelKeys(RepeaterChannel& c, bool reading, Visit visit) {
    for (const ChannelKey& key : kChannelHead) {
        visit(key);
    }
    // A reader takes the colour code of any kind; an analog channel's section has none.
    if (reading) {
        visit(kColourCode);
    }
    // The type has been visited with the head, so a reader already has it here. When writing, an
    // analog channel gives head, sql, analog_type, signalling and tail; a digital one head, cc and
    // encryption; a mixed one head, cc, encryption, analog_type, signalling and tail.
    if (c.type == kRepeaterChannelAnalog) {
        visit(kSql);
    } else {
        if (!reading) {
            visit(kColourCode);
        }
        for (const ChannelKey& key : kDigitalEncryption) {
            visit(key);
        }
    }
    if (c.type == kRepeaterChannelDigital) {
        return;
    }
    visit(kAnalogType);
    // analog_type has to be visited before this test: when reading, the visit has just filled it
    // in.
    if (c.analog_type == 2) {
        visit(kFiveToneSystem);
    } else if (c.analog_type == 1) {
        visit(kTwoToneSystem);
    }
    for (const ChannelKey& key : kAnalogTail) {
        visit(key);
    }
}

} // namespace

void RepeaterData::ReadChannelSection(int index) {
    const QString section = ChannelSectionName(index);
    RepeaterChannel& c = channels_[static_cast<size_t>(index)];
    const bool northAmerica = NorthAmerica();
    // The record is both the argument and the target of the reads, so the type and analog_type
    // read here steer which keys come next.
    ForChannelKeys(c, true, [&](const ChannelKey& key) {
        key.Read(cfg_.get(), section, c);
        // Recognised by its address, so band_width has to stay last in kChannelHead and the
        // visitor has to receive the table's own entry, not a copy.
        if (northAmerica && &key == &kChannelHead[std::size(kChannelHead) - 1]) { // band_width
            c.band_width = 0;                                                     // whatever the file says
        }
    });
    // Shortens the name in memory only; the section keeps the longer text until the name is
    // written again.
    c.chn_name.truncate(kRepeaterChannelNameMax);
}

void RepeaterData::WriteChannelSection(int index, const RepeaterKeySet& keys) {
    // The callers rely on these checks: without a configuration a change stays in channels_ alone.
    // An empty key set returns before the insertion below, so it creates no section.
    if (!cfg_ || !ValidSlot(index) || keys.IsEmpty()) {
        return;
    }
    const QString section = ChannelSectionName(index);
    // A new section stands right after its predecessor; without one the first write appends it.
    CfgInsertSectionAfter(cfg_.get(), section, index == 0 ? kChannels : ChannelSectionName(index - 1));
    RepeaterChannel& c = channels_[static_cast<size_t>(index)];
    ForChannelKeys(c, false, [&](const ChannelKey& key) {
        // The set only narrows what the channel's kind allows: covering "sql" writes nothing for a
        // digital channel. Keys that are not visited are not removed either.
        if (keys.Covers(key.name)) {
            key.Write(cfg_.get(), section, c);
        }
    });
}

void RepeaterData::DeleteChannelSection(int index) {
    // Leaves channels_ alone; the callers empty or refill the slot themselves.
    if (cfg_) {
        CfgDeleteSection(cfg_.get(), ChannelSectionName(index));
    }
}

const RepeaterChannel* RepeaterData::GetChannel(int index) {
    if (!ValidSlot(index)) {
        return nullptr;
    }
    RepeaterChannel& c = channels_[static_cast<size_t>(index)];
    if (!Used(c)) {
        // An unused slot shows the default values, so that a caller has something to start from,
        // but its type stays empty: it still counts as free, and nothing is written to the
        // configuration.
        c = defaultChannel_;
        c.type = kRepeaterChannelEmpty;
    }
    // Points into channels_, so later changes to the slot, such as a reload or a deletion that
    // moves channels, show through it.
    return &c;
}

void RepeaterData::SetChannel(const RepeaterChannel& channel, int index, const RepeaterKeySet& keys) {
    if (!ValidSlot(index)) {
        return;
    }
    RepeaterChannel& c = channels_[static_cast<size_t>(index)];
    // The whole record replaces the slot, whatever the key set; the set limits only what goes to
    // the section.
    c = channel;
    c.chn_name.truncate(kRepeaterChannelNameMax);
    WriteChannelSection(index, keys);
}

int RepeaterData::AddChannel(uint8_t kind) {
    int slot = -1;
    for (int i = 0; i < kRepeaterChannelSlots; ++i) {
        if (!Used(channels_[static_cast<size_t>(i)])) {
            slot = i;
            break;
        }
    }
    // All sixteen slots are in use; nothing has been changed.
    if (slot < 0) {
        return -1;
    }
    RepeaterChannel& c = channels_[static_cast<size_t>(slot)];
    c = defaultChannel_;
    c.type = kind;
    // The default names "Channel 1".."Channel 16", one per slot.
    static constexpr LangKey kNameKeys[] = {"chnset1"_key,  "chnset2"_key,  "chnset3"_key,  "chnset4"_key,
                                            "chnset5"_key,  "chnset6"_key,  "chnset7"_key,  "chnset8"_key,
                                            "chnset9"_key,  "chnset10"_key, "chnset11"_key, "chnset12"_key,
                                            "chnset13"_key, "chnset14"_key, "chnset15"_key, "chnset16"_key};
    static_assert(std::size(kNameKeys) == kRepeaterChannelSlots);
    QString candidate;
    // Takes the first default name that no used channel has, whatever the slot: if the first and
    // third names are taken, the new channel gets the second. At most fifteen other channels
    // exist, so sixteen different names leave at least one free.
    for (const LangKey nameKey : kNameKeys) {
        LangLookup(nameKey, &candidate);
        bool taken = false;
        for (const RepeaterChannel& other : channels_) {
            taken = taken || (Used(other) && other.chn_name == candidate);
        }
        if (!taken) {
            c.chn_name = candidate.left(kRepeaterChannelNameMax);
            break;
        }
    }
    // Set before the write below, so that the section receives it with the other keys.
    if (kind == kRepeaterChannelMixed) {
        c.css_type_rx = 1;
    }
    WriteChannelSection(slot);
    return slot;
}

void RepeaterData::DeleteChannel(int index) {
    if (!ValidSlot(index)) {
        return;
    }
    int k = index;
    // Closes the gap by moving the following channels down one slot, up to the first unused one.
    // With slots 0..4 used, deleting 1 moves 2 to 1, 3 to 2 and 4 to 3, and k ends at 4.
    while (k < kRepeaterChannelSlots - 1 && Used(channels_[static_cast<size_t>(k + 1)])) {
        channels_[static_cast<size_t>(k)] = channels_[static_cast<size_t>(k + 1)];
        WriteChannelSection(k);
        ++k;
    }
    // k is now the slot left over: the last one moved from, or index itself when no used channel
    // follows. Its section would otherwise remain as a duplicate.
    DeleteChannelSection(k);
    channels_[static_cast<size_t>(k)] = RepeaterChannel{};
}

bool RepeaterData::RenameChannel(int index, const QString& name) {
    // A name that is too long is refused here, not cut as in SetChannel.
    if (!ValidSlot(index) || name.size() > kRepeaterChannelNameMax) {
        return false;
    }
    for (int i = 0; i < kRepeaterChannelSlots; ++i) {
        const RepeaterChannel& other = channels_[static_cast<size_t>(i)];
        // The channel itself is left out, so giving it the name it already has succeeds. The
        // comparison is exact, upper and lower case included.
        if (i != index && Used(other) && other.chn_name == name) {
            return false;
        }
    }
    channels_[static_cast<size_t>(index)].chn_name = name;
    WriteChannelSection(index, {"chn_name"}); // the name alone: the channel's other keys stay as they are
    return true;
}

int RepeaterData::FindChannelByName(const QString& name) const {
    for (int i = 0; i < kRepeaterChannelSlots; ++i) {
        const RepeaterChannel& c = channels_[static_cast<size_t>(i)];
        // Unused slots have to be skipped, because GetChannel may have put the default name into
        // them.
        if (Used(c) && c.chn_name == name) {
            return i;
        }
    }
    return -1;
}

int RepeaterData::GetChannelCount() const {
    return static_cast<int>(std::count_if(channels_.begin(), channels_.end(), Used));
}

uint8_t RepeaterData::SetActiveChannel(uint8_t index) {
    // Read before the write, which would otherwise replace the value to be returned.
    const uint8_t previous = GetActiveChannel();
    WriteValue(cfg_.get(), kChannels, "active_chn", index, CFG_UINT8);
    return previous;
}

uint8_t RepeaterData::GetActiveChannel() const {
    uint8_t value = 0;
    // A missing key also gives 0, so this result cannot be told from an active channel 0.
    return ReadValue(cfg_.get(), kChannels, "active_chn", value, CFG_UINT8) ? value : 0;
}

// ---- Model information ----

bool RepeaterData::GetModelInfo(RepeaterModel& model, const QString& path) const {
    std::unique_ptr<CfgFile> loaded;
    const CfgFile* cfg = cfg_.get();
    // A single space stands for the configuration held here; any other text is loaded as a file.
    // The unique_ptr keeps that file alive until ReadAll has finished with it.
    if (path != QStringLiteral(" ")) {
        loaded = CfgLoad(path);
        cfg = loaded.get();
    }
    const bool all = ReadAll(cfg, kModel, kModelKeys, model);
    // Replaces the name only in the caller's record; the configuration read from keeps its own
    // text.
    if (model.model == QStringLiteral("HALVIC_REPEATER")) {
        model.model = QStringLiteral("VTR2160");
    }
    return all;
}

bool RepeaterData::GetModelInfoFromText(RepeaterModel& model, const QString& name,
                                        const QString& text) const {
    std::unique_ptr<CfgFile> parsed;
    const CfgFile* cfg = cfg_.get();
    // The single space again means the configuration held here, and then the text is ignored.
    // Otherwise the text is parsed into a temporary configuration under that name.
    if (name != QStringLiteral(" ")) {
        parsed = CfgCreateFromText(name, text);
        cfg = parsed.get();
    }
    const bool all = ReadAll(cfg, kModel, kModelKeys, model);
    if (model.model == QStringLiteral("HALVIC_REPEATER")) {
        model.model = QStringLiteral("VTR2160");
    }
    return all;
}

bool RepeaterData::SetModelInfo(const RepeaterModel& model) {
    RepeaterModel stored = model;
    // Cut in a copy, so the caller's record keeps its full name.
    stored.model.truncate(31);
    return WriteAll(cfg_.get(), kModel, kModelKeys, stored);
}

void RepeaterData::AddModelSection() {
    CfgInsertSectionFirst(cfg_.get(), kModel);
}

// ---- Whole configuration ----

void RepeaterData::AddMissingDefaults() {
    if (!cfg_) {
        return;
    }
    AddModelSection();
    WriteDefaults(cfg_.get(), kDefaults);
    // Runs after the general defaults, because it sets active_chn to 0 when it has to make a first
    // channel; that replaces the default of 10000, which names no channel.
    NormalizeChannels();
    WriteDefaults(cfg_.get(), kFanDefaults);
}

void RepeaterData::NormalizeChannels() {
    // Comes before the check for a configuration, so that without one the table is emptied as
    // well.
    ReadAllChannels();
    if (!cfg_) {
        return;
    }
    if (GetChannelCount() > 0) {
        // Packs the used channels into the lowest slots in their order: used slots 0, 2 and 5
        // become 0, 1 and 2. DeleteChannel stops at the first unused slot and so counts on there
        // being no gap.
        int free = 0;
        for (int i = 0; i < kRepeaterChannelSlots; ++i) {
            if (!Used(channels_[static_cast<size_t>(i)])) {
                continue;
            }
            if (i != free) {
                // free never exceeds i, and a slot below i has already been moved or was empty, so
                // no channel is overwritten before it has been handled.
                channels_[static_cast<size_t>(free)] = channels_[static_cast<size_t>(i)];
                WriteChannelSection(free);
                channels_[static_cast<size_t>(i)] = RepeaterChannel{};
                DeleteChannelSection(i);
            }
            ++free;
        }
        return;
    }
    // No channel: channel 0 is made from the band of the model.
    const auto lower = static_cast<uint32_t>(std::trunc(bandMinMHz_ * 1e6));
    const auto upper = static_cast<uint32_t>(std::trunc(bandMaxMHz_ * 1e6));
    // Only these two exact lower limits have fixed frequencies. defaultChannel_ itself is changed,
    // so channels added later start with the same pair.
    if (lower == 136000000u) {
        defaultChannel_.recv_freq = 136012500;
        defaultChannel_.send_freq = 142712500;
    } else if (lower == 400000000u) {
        defaultChannel_.recv_freq = 400012500;
        defaultChannel_.send_freq = 410012500;
    } else {
        // The spacing is about an eighth of the band, in steps of 12.5 kHz. For 350..400 MHz the
        // receive frequency is 350012500, and 50000000 / 100000 * 12500 = 6250000 gives 356262500
        // for sending. Dividing first drops the part below 100 kHz. The upper limit must not be
        // below the lower one, as the difference is unsigned.
        defaultChannel_.recv_freq = lower + 12500;
        defaultChannel_.send_freq = defaultChannel_.recv_freq + ((upper - lower) / 100000u) * 12500u;
    }
    RepeaterChannel& first = channels_[0];
    first = defaultChannel_;
    QString name;
    LangLookup("chnset1"_key, &name);
    first.chn_name = name.left(kRepeaterChannelNameMax);
    // The new channel is also made the active one, whatever active_chn held before.
    SetActiveChannel(0);
    WriteChannelSection(0);
}

bool RepeaterData::PasteTemplate(const QString& path) {
    if (path.isEmpty() || !cfg_) {
        return false;
    }
    // Loaded into an object of its own, so that a failure leaves cfg_ and the channel table as
    // they were.
    std::unique_ptr<CfgFile> pasted = CfgLoad(path);
    if (pasted->state == 0) {
        return false; // no such file: the current configuration stays as it is
    }
    bool hadLocalIp = false;
    // Copied out before cfg_ is replaced, since the move below destroys the old configuration.
    const QString localIp = ReadText(cfg_.get(), kNet, "local_ip", &hadLocalIp);
    cfg_ = std::move(pasted);
    cfg_->modified = 1;
    // The address in use outlasts the template's. Without one before, the template's own address
    // stays, or the default is left to fill the gap.
    if (hadLocalIp) {
        WriteText(cfg_.get(), kNet, "local_ip", localIp);
    }
    // Needed for more than the defaults: it also reloads channels_, which still holds the channels
    // of the replaced configuration up to here.
    AddMissingDefaults();
    return true;
}

SafeWrite::Outcome RepeaterData::SaveCopyAs(const QString& path) const {
    if (path.isEmpty() || !cfg_) {
        return SafeWrite::NotWritten(path);
    }
    // The new file name is set on a copy, so cfg_ keeps its own name and later saves do not go to
    // this path.
    CfgFile copy = *cfg_;
    copy.fileName = path;
    return CfgSaveFile(&copy, CfgOwnerOnly);
}

// ---- Section accessors ----

int32_t RepeaterData::GetLanguage() const {
    int32_t value = 0;
    return ReadValue(cfg_.get(), kCommon, "language", value, CFG_LONG) ? value : 0;
}

bool RepeaterData::SetLanguage(int32_t index) {
    // Accepts only indexes of languages the program has; GetLanguage does not check again, so a
    // number from a file may lie outside that range.
    if (index < 0 || index >= LangGetCount()) {
        return false;
    }
    return WriteValue(cfg_.get(), kCommon, "language", index, CFG_LONG);
}

bool RepeaterData::GetSerialNumber(QString& text) const {
    bool found = false;
    const QString value = ReadText(cfg_.get(), kCommon, "sn", &found);
    // The caller's text changes only when the key exists, so it may hold a fallback before the
    // call.
    if (found) {
        text = value;
    }
    return found;
}

bool RepeaterData::SetSerialNumber(const QString& text) {
    return WriteText(cfg_.get(), kCommon, "sn", text);
}

bool RepeaterData::GetSoftVersion(QString& text) const {
    bool found = false;
    const QString value = ReadText(cfg_.get(), kCommon, "softversion", &found);
    if (found) {
        text = value;
    }
    return found;
}

bool RepeaterData::SetSoftVersion(const QString& text) {
    return WriteText(cfg_.get(), kCommon, "softversion", text);
}

uint32_t RepeaterData::GetBaseStationId() const {
    uint32_t value = 0;
    // A missing id and a stored 0 look the same to the caller.
    return ReadValue(cfg_.get(), kCommon, "bs_id", value, CFG_UINT32) ? value : 0;
}

void RepeaterData::SetBaseStationId(uint32_t id) {
    WriteValue(cfg_.get(), kCommon, "bs_id", id, CFG_UINT32);
}

void RepeaterData::GetAccessIdRange(uint32_t& min, uint32_t& max) const {
    // Both results are dropped: a caller cannot tell from the call whether a bound was found.
    ReadValue(cfg_.get(), kCommon, "min_access_msid", min, CFG_UINT32);
    ReadValue(cfg_.get(), kCommon, "max_access_msid", max, CFG_UINT32);
}

void RepeaterData::SetAccessIdRange(uint32_t min, uint32_t max, const RepeaterKeySet& keys) {
    // Each bound is written on its own, and the two are not compared with each other.
    if (keys.Covers("min_access_msid")) {
        WriteValue(cfg_.get(), kCommon, "min_access_msid", min, CFG_UINT32);
    }
    if (keys.Covers("max_access_msid")) {
        WriteValue(cfg_.get(), kCommon, "max_access_msid", max, CFG_UINT32);
    }
}

int32_t RepeaterData::GetWorkMode() const {
    int32_t value = 0;
    // workmode has no entry in kDefaults, so a configuration made from nothing gives 0 until
    // SetWorkMode has written the key.
    return ReadValue(cfg_.get(), kCommon, "workmode", value, CFG_LONG) ? value : 0;
}

void RepeaterData::SetWorkMode(int32_t mode) {
    WriteValue(cfg_.get(), kCommon, "workmode", mode, CFG_LONG);
}

bool RepeaterData::GetHangTimes(RepeaterHangTimes& times) const {
    return ReadAll(cfg_.get(), kCommon, kHangKeys, times);
}

bool RepeaterData::SetHangTimes(const RepeaterHangTimes& times, const RepeaterKeySet& keys) {
    bool all = true;
    for (const RepeaterKey<H>& key : kHangKeys) {
        const int32_t value = times.*std::get<int32_t H::*>(key.member);
        // A time above the maximum is skipped, not cut: the key keeps its stored value, the other
        // times are still written, and the result does not turn false for it.
        if (value <= kRepeaterHangTimeMax && keys.Covers(key.name)) {
            all = key.Write(cfg_.get(), kCommon, times) && all;
        }
    }
    return all;
}

uint32_t RepeaterData::GetDigitalModCoef() const {
    uint32_t value = 0;
    // 0 means the key is missing or unreadable; the default that AddMissingDefaults supplies is
    // 950.
    return ReadValue(cfg_.get(), kChannels, "digital_mod_coef", value, CFG_UINT32) ? value : 0;
}

bool RepeaterData::SetDigitalModCoef(uint32_t coef) {
    return WriteValue(cfg_.get(), kChannels, "digital_mod_coef", coef, CFG_UINT32);
}

bool RepeaterData::GetNetSettings(RepeaterNetSettings& net) const {
    if (!cfg_) {
        return false;
    }
    for (const RepeaterKey<N>& key : kNetKeys) {
        // A key that cannot be read does not end the loop. If it is one of the nine listed ones
        // its field is cleared, so a value the caller left in the record does not pass for a
        // stored one.
        if (!key.Read(cfg_.get(), kNet, net)) {
            for (const char* zero : kNetZeroWhenAbsent) {
                if (qstrcmp(zero, key.name) == 0) {
                    key.Clear(net);
                }
            }
        }
    }
    bool found = true;
    // Only these three keys decide the result, and only by being there, since they are read as
    // plain text. With dns alone missing, the function returns true and dns is 0.
    for (const char* key : {"server_ip", "server_port", "local_ip"}) {
        QString probe;
        found = found && CfgGetValue(cfg_.get(), kNet, QString::fromLatin1(key), &probe, CFG_STRING) >= 0;
    }
    return found;
}

bool RepeaterData::SetNetSettings(const RepeaterNetSettings& net, const RepeaterKeySet& keys) {
    // Checked before anything is written and whatever the key set covers: even a call that is to
    // write only msg_delay needs a record with all three filled in.
    if (!cfg_ || net.server_ip == 0 || net.server_port == 0 || net.local_ip == 0) {
        return false;
    }
    RepeaterNetSettings stored = net;
    stored.srv_dn.truncate(255);
    stored.encrypt_key.truncate(63);
    stored.t3_controller_dn.truncate(255);
    stored.snmp_community.truncate(127);
    // A zero mask or gateway is replaced in the copy alone. The replacement reaches the section
    // only when the key set covers that key.
    if (stored.mask_ip == 0) {
        stored.mask_ip = 0xFFFFFF00u; // 255.255.255.0
    }
    if (stored.gateway_ip == 0) {
        stored.gateway_ip = 0xC0A80101u; // 192.168.1.1
    }
    bool result = true;
    int written = 0;
    for (const RepeaterKey<N>& key : kNetKeys) {
        const bool ok = !keys.Covers(key.name) || key.Write(cfg_.get(), kNet, stored);
        // Counts every table entry, covered or not, so the same sixteen keys decide the result for
        // any key set. Later keys, from encrypt_type on, are written too, but their failures are
        // not reported.
        if (written++ < kNetKeysInResult) {
            result = ok && result;
        }
    }
    return result;
}

bool RepeaterData::GetNetTimers(RepeaterNetTimers& timers) const {
    // Missing keys are no failure here: the result of the reads is dropped and the function
    // returns true regardless.
    ReadAll(cfg_.get(), kNet, kTimerKeys, timers);
    return true;
}

bool RepeaterData::SetNetTimers(const RepeaterNetTimers& timers, const RepeaterKeySet& keys) {
    RepeaterNetTimers stored = timers;
    // Only the copy is cut, so the caller's record still holds the full password afterwards.
    stored.ais_password.truncate(63);
    return WriteAll(cfg_.get(), kNet, kTimerKeys, stored, keys);
}

bool RepeaterData::GetFanSettings(RepeaterFanSettings& fan) const {
    return ReadAll(cfg_.get(), kFan, kFanKeys, fan);
}

bool RepeaterData::SetFanSettings(const RepeaterFanSettings& fan, const RepeaterKeySet& keys) {
    // False means that at least one covered key could not be written; the others may have been
    // stored all the same.
    return WriteAll(cfg_.get(), kFan, kFanKeys, fan, keys);
}

void RepeaterData::GetTimeSync(RepeaterTimeSync& sync) const {
    // Unlike GetFanSettings, this does not pass on whether all keys were found.
    ReadAll(cfg_.get(), kCommon, kTimeSyncKeys, sync);
}

bool RepeaterData::SetTimeSync(const RepeaterTimeSync& sync, const RepeaterKeySet& keys) {
    RepeaterTimeSync stored = sync;
    // The name is cut in the copy, even when the key set leaves out tz_stand_name and it is not
    // written.
    stored.zoneName.truncate(31);
    return WriteAll(cfg_.get(), kCommon, kTimeSyncKeys, stored, keys);
}
