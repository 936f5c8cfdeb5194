#pragma once

#include <QString>

#include <cstdint>

// The records of the repeater configuration file (chcu_config.ini). Each field is stored under a key of the
// field's name; the widths are those of the values the repeater keeps.

// One of the 16 channels of the repeater (section SECTION_CHNn).
struct RepeaterChannel {
    QString chn_name;       // unique among used slots, at most 63 characters
    uint8_t type = 0;       // 0 empty slot, 1 digital, 2 analog, 3 mixed
    uint32_t send_freq = 0; // Hz
    uint32_t recv_freq = 0; // Hz
    uint8_t pow_level = 0;
    uint8_t band_width = 0; // always 0 in North America
    uint8_t cc = 0;         // colour code (digital and mixed)
    uint16_t digital_encrypt_type = 0;
    uint16_t digital_encrypt_key_id = 0;
    uint8_t css_type_rx = 0;    // receive squelch kind (analog and mixed)
    uint16_t ctcss_freq_rx = 0; // 0.1 Hz
    uint16_t cdcss_code_rx = 0; // octal digits are the code
    uint8_t css_type_tx = 0;
    uint16_t ctcss_freq_tx = 0;
    uint16_t cdcss_code_tx = 0;
    uint8_t analog_type = 0; // 1 two-tone, 2 five-tone
    uint8_t n5tone_sys = 0;
    uint8_t n2tone_sys = 0;
    uint8_t analog_encrypt_type = 0;
    uint32_t analog_encrypt_data = 0;
    uint16_t sql = 0; // analog channels only

    bool operator==(const RepeaterChannel&) const = default;
};

inline constexpr int kRepeaterChannelSlots = 16;
inline constexpr int kRepeaterChannelNameMax = 63;

enum RepeaterChannelKind : uint8_t {
    kRepeaterChannelEmpty = 0,
    kRepeaterChannelDigital = 1,
    kRepeaterChannelAnalog = 2,
    kRepeaterChannelMixed = 3,
};

// Model information (section SECTION_MODEL).
struct RepeaterModel {
    int32_t type = 0;
    int32_t subtype = 0;
    QString model;        // at most 31 characters
    int32_t freqno = 0;   // 0 = 136-174 MHz, 1 = 400-470 MHz, 16 = 100-800 MHz
    uint32_t freqmin = 0; // Hz
    uint32_t freqmax = 0; // Hz
};

// The network view's record (section SECTION_NETSET).
struct RepeaterNetSettings {
    uint32_t use_dhcp = 0;
    uint32_t local_ip = 0; // IPv4 in host order
    uint32_t mask_ip = 0;
    uint32_t gateway_ip = 0;
    uint32_t dns = 0;
    uint32_t use_as_server = 0; // 0 client, 1 server, 2 no network link
    uint32_t server_ip = 0;
    uint32_t server_port = 0;
    uint32_t local_port = 0;
    uint32_t slot_in_wide0 = 0;
    uint32_t slot_in_wide1 = 0;
    uint32_t slot_id0 = 0;
    uint32_t slot_id1 = 0;
    QString srv_dn; // at most 255 characters
    uint32_t beacon_duration = 0;
    uint32_t beacon_interval = 0;
    uint32_t encrypt_type = 0;
    QString encrypt_key; // at most 63 characters
    uint32_t msg_delay = 0;
    uint32_t t3_controller_ip = 0;
    uint32_t bsci_rtp_rx_port = 0;
    uint32_t t3_ctrl_rtp_rx_port = 0;
    uint32_t snmp_manager_address = 0;
    uint32_t snmp_trap_address = 0;
    uint16_t t3_jitter_buf_num = 0;
    QString t3_controller_dn; // at most 255 characters
    QString snmp_community;   // at most 127 characters
};

// The protocol timers and counters of the network (section SECTION_NETSET as well).
struct RepeaterNetTimers {
    uint16_t monitor_port = 0;
    uint16_t rcv_port_bg = 0;
    uint16_t treq = 0;
    uint16_t nreq = 0;
    uint16_t theartbeat = 0;
    uint16_t tptt_req = 0;
    uint16_t nptt_req = 0;
    uint16_t tptt_end = 0;
    uint16_t nptt_end = 0;
    uint16_t en_ais_register = 0;
    uint32_t ais_account = 0;
    uint32_t ais_server_address = 0; // IPv4
    uint16_t ais_server_port = 0;
    uint16_t ais_reregister_period = 0;
    QString ais_password; // at most 63 characters
};

// The fan settings (section SECTION_FAN).
struct RepeaterFanSettings {
    int32_t fantemp = 0;
    int32_t fantempstop = 0;
    int32_t powamp = 0;
    int32_t swr = 0;
    int32_t fanmode = 0;
};

// The five hang times of SECTION_COMMON in ms (group, private, emergency, hang, sit).
struct RepeaterHangTimes {
    int32_t group = 0;
    int32_t privateCall = 0;
    int32_t emergency = 0;
    int32_t hang = 0;
    int32_t sit = 0;
};
inline constexpr int32_t kRepeaterHangTimeMax = 15000;

// Network time of SECTION_COMMON.
struct RepeaterTimeSync {
    int32_t enable = 0;
    uint32_t period = 0;
    uint32_t zone = 0;
    QString zoneName; // at most 31 characters
};
