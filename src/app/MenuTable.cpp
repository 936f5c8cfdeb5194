#include "app/MenuTable.h"

#include <iterator>

namespace MenuTable {
namespace {

// Menus 128 and 130. The English menu lacks the rows marked kChineseOnly.
constexpr Row kRadioMenu[] = {
    {0, Kind::Popup, 0, 96001},              // File
    {1, Kind::Item, 57600, 96002, "Ctrl+N"}, // New
    {1, Kind::Item, 57601, 96003, "Ctrl+O"}, // Open...
    {1, Kind::Item, 57603, 96004, "Ctrl+S"}, // Save
    {1, Kind::Item, 57604, 96005},           // Save As...
    {1, Kind::Separator},
    {1, Kind::Item, 32975, 96006}, // Import
    {1, Kind::Item, 32976, 96007}, // Export
    {1, Kind::Popup, 0, 96008},    // Clone
    {2, Kind::Item, 32977, 96009}, // Template Copy
    {2, Kind::Item, 32978, 96010}, // Template Paste
    {1, Kind::Separator},
    {1, Kind::Item, 57665, 96011},                                   // Exit
    {0, Kind::Popup, 0, 96012},                                      // Model
    {1, Kind::Item, 32889, 96013},                                   // Radio Model
    {0, Kind::Popup, 0, 96014, nullptr, 0, Role::EditConventional},  // Edit
    {1, Kind::Popup, 0, 96015},                                      // General Settings
    {2, Kind::Popup, 0, 96016},                                      // Signalling
    {3, Kind::Item, 32905, 96017},                                   // Digital
    {3, Kind::Item, 33975, 96018},                                   // Analog
    {3, Kind::Item, 33976, 96019},                                   // 5-Tone
    {2, Kind::Item, 32906, 96020},                                   // Audio
    {2, Kind::Item, 32907, 96021},                                   // Tones
    {2, Kind::Item, 32908, 96022},                                   // Vibrate
    {2, Kind::Item, 32909, 96023},                                   // Display
    {2, Kind::Item, 32910, 96024},                                   // Time
    {2, Kind::Item, 32911, 96025},                                   // Language
    {2, Kind::Item, 32912, 96026},                                   // Mic Gain
    {2, Kind::Item, 32913, 96027},                                   // VOX
    {2, Kind::Item, 32914, 96028},                                   // Keypad Lock
    {2, Kind::Item, 32915, 96029},                                   // Battery Save
    {2, Kind::Item, 32967, 96030},                                   // Channel
    {2, Kind::Item, 32968, 96031},                                   // Lone Worker
    {2, Kind::Item, 33037, 96032},                                   // Monitor Channel
    {2, Kind::Item, 33038, 96033},                                   // Password
    {2, Kind::Item, 33039, 96034},                                   // Accessories
    {2, Kind::Item, 33967, 96035},                                   // TemperatureProtection
    {2, Kind::Item, 33969, 96036},                                   // Miscellaneous
    {2, Kind::Item, 33992, 96037, nullptr, kChineseOnly},            // IP Configuration
    {1, Kind::Item, 32916, 96038},                                   // Menu Setting
    {1, Kind::Popup, 0, 96039},                                      // Messages
    {2, Kind::Item, 32918, 96040},                                   // Digital Quick Messages
    {2, Kind::Item, 32981, 96041},                                   // DMR Status Messages
    {2, Kind::Item, 32925, 96042},                                   // MDC Messages
    {2, Kind::Item, 32926, 96043},                                   // MDC Status Messages
    {2, Kind::Item, 34003, 96044},                                   // DDA Template
    {1, Kind::Popup, 0, 96045},                                      // Key Setting
    {2, Kind::Item, 32921, 96046},                                   // Buttons
    {2, Kind::Item, 32922, 96047},                                   // Call Keys
    {2, Kind::Item, 33036, 96048},                                   // One Touch Operate
    {1, Kind::Item, 32923, 96049},                                   // GPS
    {1, Kind::Item, 32924, 96050},                                   // Man Down
    {1, Kind::Item, 32863, 96051},                                   // Privacy
    {1, Kind::Popup, 0, 96052, nullptr, 0, Role::SignallingSystems}, // Signalling Systems
    {2, Kind::Popup, 0, 96017},                                      // Digital
    {3, Kind::Item, 32927, 96053},                                   // Digital Emergency
    {2, Kind::Popup, 0, 96054},                                      // DTMF
    {3, Kind::Item, 33019, 96055},                                   // DTMF System
    {3, Kind::Item, 33020, 96056},                                   // DTMF Decode
    {3, Kind::Item, 33965, 96057},                                   // DTMF Parameters
    {2, Kind::Popup, 0, 96058},                                      // MDC1200
    {3, Kind::Item, 33017, 96059},                                   // MDC1200 System
    {3, Kind::Item, 33018, 96060},                                   // MDC1200 Emergency
    {2, Kind::Popup, 0, 96061},                                      // 2-Tone
    {3, Kind::Item, 33021, 96062},                                   // 2-Tone System
    {3, Kind::Item, 33022, 96063},                                   // 2-Tone Decode
    {2, Kind::Popup, 0, 96019},                                      // 5-Tone
    {3, Kind::Item, 33026, 96064},                                   // 5-Tone System
    {3, Kind::Item, 33040, 96065},                                   // User Defined Signalling System
    {3, Kind::Item, 33027, 96066},                                   // Encoder Sequence
    {3, Kind::Item, 33028, 96067},                                   // Encoder Telegram
    {3, Kind::Item, 33029, 96068},                                   // 5-Tone Decode Definition
    {3, Kind::Item, 33031, 96069},                                   // 5-Tone Auto Acknowledge
    {3, Kind::Item, 33030, 96070},                                   // 5-Tone Emergency
    {3, Kind::Item, 33033, 96071},                                   // 5-Tone Status
    {3, Kind::Item, 33966, 96072},                                   // 5-Tone Parameters
    {1, Kind::Popup, 0, 96073, nullptr, 0, Role::Contacts},          // Contacts
    {2, Kind::Item, 32928, 96017},                                   // Digital
    {2, Kind::Item, 33024, 96054},                                   // DTMF
    {2, Kind::Item, 33023, 96058},                                   // MDC1200
    {2, Kind::Item, 33025, 96061},                                   // 2-Tone
    {2, Kind::Item, 33034, 96019},                                   // 5-Tone
    {1, Kind::Popup, 0, 96074},                                      // RX Groups List
    {2, Kind::Item, 32930, 96017},                                   // Digital
    {1, Kind::Popup, 0, 96075},                                      // Channels
    {2, Kind::Item, 32862, 96076},                                   // Analogue Channels
    {2, Kind::Item, 32934, 96077},                                   // Digital Channels
    {1, Kind::Item, 32791, 96078},                                   // Personality Templates
    {1, Kind::Item, 32859, 96079},                                   // Zone Setting
    {1, Kind::Item, 32855, 96080},                                   // Scan
    {1, Kind::Item, 32973, 96081},                                   // Encryption
    {1, Kind::Item, 33989, 96082},                                   // Roam List
    {1, Kind::Item, 33997, 96083},                                   // Telemetry
    {0, Kind::Popup, 0, 96014, nullptr, 0, Role::EditTrunking},      // Edit
    {1, Kind::Popup, 0, 96084},                                      // General Settings
    {2, Kind::Item, 32916, 96038},                                   // Menu Setting
    {2, Kind::Popup, 0, 96016},                                      // Signalling
    {3, Kind::Item, 32905, 96017},                                   // Digital
    {3, Kind::Item, 33975, 96018},                                   // Analog
    {3, Kind::Item, 33976, 96019},                                   // 5-Tone
    {2, Kind::Item, 32906, 96020},                                   // Audio
    {2, Kind::Item, 32907, 96021},                                   // Tones
    {2, Kind::Item, 32908, 96022},                                   // Vibrate
    {2, Kind::Item, 32909, 96023},                                   // Display
    {2, Kind::Item, 32910, 96024},                                   // Time
    {2, Kind::Item, 32911, 96025},                                   // Language
    {2, Kind::Item, 32912, 96026},                                   // Mic Gain
    {2, Kind::Item, 32913, 96027},                                   // VOX
    {2, Kind::Item, 32914, 96028},                                   // Keypad Lock
    {2, Kind::Item, 32915, 96029},                                   // Battery Save
    {2, Kind::Item, 32967, 96030},                                   // Channel
    {2, Kind::Item, 32968, 96031},                                   // Lone Worker
    {2, Kind::Item, 32924, 96050},                                   // Man Down
    {2, Kind::Item, 33037, 96032},                                   // Monitor Channel
    {2, Kind::Item, 33967, 96035},                                   // TemperatureProtection
    {2, Kind::Item, 33038, 96033},                                   // Password
    {2, Kind::Item, 33039, 96034},                                   // Accessories
    {2, Kind::Item, 32859, 96079},                                   // Zone Setting
    {2, Kind::Item, 33969, 96036},                                   // Miscellaneous
    {1, Kind::Popup, 0, 96085},                                      // Conventional Settings
    {2, Kind::Popup, 0, 96039},                                      // Messages
    {3, Kind::Item, 32918, 96040},                                   // Digital Quick Messages
    {3, Kind::Item, 32981, 96041},                                   // DMR Status Messages
    {3, Kind::Item, 32925, 96042},                                   // MDC Messages
    {3, Kind::Item, 32926, 96043},                                   // MDC Status Messages
    {2, Kind::Popup, 0, 96045},                                      // Key Setting
    {3, Kind::Item, 32921, 96046},                                   // Buttons
    {3, Kind::Item, 32922, 96086},                                   // Call Key
    {3, Kind::Item, 33036, 96048, nullptr, kChineseOnly},            // One Touch Operate
    {2, Kind::Item, 32923, 96049},                                   // GPS
    {2, Kind::Item, 32863, 96051},                                   // Privacy
    {2, Kind::Popup, 0, 96087, nullptr, 0, Role::SignallingSystems}, // Signaliing System
    {3, Kind::Popup, 0, 96017},                                      // Digital
    {4, Kind::Item, 32927, 96053},                                   // Digital Emergency
    {3, Kind::Popup, 0, 96054},                                      // DTMF
    {4, Kind::Item, 33019, 96055},                                   // DTMF System
    {4, Kind::Item, 33020, 96056},                                   // DTMF Decode
    {4, Kind::Item, 33965, 96057},                                   // DTMF Parameters
    {3, Kind::Popup, 0, 96058},                                      // MDC1200
    {4, Kind::Item, 33017, 96059},                                   // MDC1200 System
    {4, Kind::Item, 33018, 96060},                                   // MDC1200 Emergency
    {3, Kind::Popup, 0, 96061},                                      // 2-Tone
    {4, Kind::Item, 33021, 96062},                                   // 2-Tone System
    {4, Kind::Item, 33022, 96063},                                   // 2-Tone Decode
    {3, Kind::Popup, 0, 96019},                                      // 5-Tone
    {4, Kind::Item, 33026, 96088},                                   // System
    {4, Kind::Item, 33040, 96065},                                   // User Defined Signalling System
    {4, Kind::Item, 33027, 96066},                                   // Encoder Sequence
    {4, Kind::Item, 33028, 96067},                                   // Encoder Telegram
    {4, Kind::Item, 33029, 96089},                                   // Decode Definition
    {4, Kind::Item, 33031, 96090},                                   // Auto Acknowledge
    {4, Kind::Item, 33030, 96091},                                   // Emergency
    {4, Kind::Item, 33033, 96092},                                   // Status
    {4, Kind::Item, 33966, 96072},                                   // 5-Tone Parameters
    {2, Kind::Popup, 0, 96073, nullptr, 0, Role::Contacts},          // Contacts
    {3, Kind::Item, 32928, 96017},                                   // Digital
    {3, Kind::Item, 33024, 96054},                                   // DTMF
    {3, Kind::Item, 33023, 96058},                                   // MDC1200
    {3, Kind::Item, 33025, 96061},                                   // 2-Tone
    {3, Kind::Item, 33034, 96019},                                   // 5-Tone
    {2, Kind::Popup, 0, 96093},                                      // RX Groups Lists
    {3, Kind::Item, 32930, 96017},                                   // Digital
    {2, Kind::Popup, 0, 96030},                                      // Channel
    {3, Kind::Item, 32862, 96076},                                   // Analogue Channels
    {3, Kind::Item, 32934, 96077},                                   // Digital Channels
    {2, Kind::Item, 32791, 96094},                                   // Personality Template
    {2, Kind::Item, 33991, 96079},                                   // Zone Setting
    {2, Kind::Item, 32855, 96080},                                   // Scan
    {2, Kind::Item, 32973, 96081},                                   // Encryption
    {2, Kind::Item, 33997, 96083},                                   // Telemetry
    {1, Kind::Popup, 0, 96095, nullptr, 0, Role::PdtTrunking},       // PDT Trunking
    {2, Kind::Popup, 0, 96096},                                      // Base Settings
    {3, Kind::Item, 32982, 96097},                                   // UI Indication
    {3, Kind::Item, 32983, 96034},                                   // Accessories
    {3, Kind::Item, 32984, 96049},                                   // GPS
    {3, Kind::Item, 32985, 96047},                                   // Call Keys
    {3, Kind::Item, 33990, 96098},                                   // One Touch Operation
    {3, Kind::Item, 32917, 96099},                                   // Menu
    {3, Kind::Item, 32987, 96046},                                   // Buttons
    {3, Kind::Item, 32919, 96100},                                   // Quick Text
    {3, Kind::Item, 32920, 96101},                                   // Status Message
    {3, Kind::Item, 32991, 96102},                                   // Security
    {2, Kind::Popup, 0, 96103},                                      // Network
    {3, Kind::Item, 32992, 96103},                                   // Network
    {2, Kind::Popup, 0, 96104},                                      // Hunt
    {3, Kind::Item, 32993, 96104},                                   // Hunt
    {3, Kind::Item, 32933, 96105},                                   // Fixed Channel
    {3, Kind::Item, 32995, 96106},                                   // Flexible Channel
    {3, Kind::Item, 33964, 96107},                                   // Quick Switch Control Channel
    {2, Kind::Popup, 0, 96108},                                      // Dial Project
    {3, Kind::Item, 33001, 96109},                                   // Dial Mode
    {3, Kind::Popup, 0, 96110},                                      // 1343-E
    {4, Kind::Item, 33002, 96111},                                   // Dial Rules
    {4, Kind::Item, 32935, 96112},                                   // String Mapping
    {4, Kind::Item, 32936, 96113},                                   // Address Mapping
    {3, Kind::Item, 32998, 96114},                                   // MPT1343
    {2, Kind::Popup, 0, 96073},                                      // Contacts
    {3, Kind::Item, 32999, 96073},                                   // Contacts
    {3, Kind::Item, 33970, 96115},                                   // Common Contact
    {3, Kind::Item, 33000, 96116},                                   // Cluster
    {3, Kind::Item, 32931, 96117},                                   // Cluster List
    {2, Kind::Popup, 0, 96118},                                      // System
    {3, Kind::Item, 32932, 96118},                                   // System
    {1, Kind::Popup, 0, 96119, nullptr, 0, Role::DigitalTrunking},   // Digital Trunking
    {2, Kind::Popup, 0, 96096},                                      // Base Settings
    {3, Kind::Item, 32982, 96097},                                   // UI Indication
    {3, Kind::Item, 32983, 96034},                                   // Accessories
    {3, Kind::Item, 32984, 96049},                                   // GPS
    {3, Kind::Item, 32985, 96047},                                   // Call Keys
    {3, Kind::Item, 33990, 96098},                                   // One Touch Operation
    {3, Kind::Item, 32917, 96099},                                   // Menu
    {3, Kind::Item, 32987, 96046},                                   // Buttons
    {3, Kind::Item, 32919, 96100},                                   // Quick Text
    {3, Kind::Item, 32920, 96101},                                   // Status Message
    {3, Kind::Item, 32991, 96102},                                   // Security
    {3, Kind::Item, 34016, 96120},                                   // Timer
    {2, Kind::Popup, 0, 96103},                                      // Network
    {3, Kind::Item, 32992, 96103},                                   // Network
    {2, Kind::Popup, 0, 96104},                                      // Hunt
    {3, Kind::Item, 32993, 96104},                                   // Hunt
    {3, Kind::Item, 32933, 96105},                                   // Fixed Channel
    {3, Kind::Item, 32995, 96106},                                   // Flexible Channel
    {3, Kind::Item, 33964, 96107},                                   // Quick Switch Control Channel
    {2, Kind::Popup, 0, 96108},                                      // Dial Project
    {3, Kind::Item, 33001, 96109},                                   // Dial Mode
    {3, Kind::Popup, 0, 96110},                                      // 1343-E
    {4, Kind::Item, 33002, 96111},                                   // Dial Rules
    {4, Kind::Item, 32935, 96112},                                   // String Mapping
    {4, Kind::Item, 32936, 96113},                                   // Address Mapping
    {3, Kind::Item, 32998, 96114},                                   // MPT1343
    {2, Kind::Popup, 0, 96073},                                      // Contacts
    {3, Kind::Item, 32999, 96073},                                   // Contacts
    {3, Kind::Item, 33970, 96115},                                   // Common Contact
    {3, Kind::Item, 33000, 96116},                                   // Cluster
    {3, Kind::Item, 32931, 96117},                                   // Cluster List
    {2, Kind::Popup, 0, 96118},                                      // System
    {3, Kind::Item, 32932, 96118},                                   // System
    {1, Kind::Popup, 0, 96121, nullptr, 0, Role::MptTrunking},       // MPT Trunking
    {2, Kind::Item, 33957, 96122},                                   // Control Channel
    {2, Kind::Item, 33951, 96123},                                   // Timers
    {2, Kind::Item, 33952, 96124},                                   // Counters
    {2, Kind::Item, 33953, 96125},                                   // Personalization
    {2, Kind::Item, 34013, 96046},                                   // Buttons
    {2, Kind::Item, 33954, 96073},                                   // Contacts
    {2, Kind::Item, 33955, 96126},                                   // MPT Status Message
    {2, Kind::Item, 34019, 96127},                                   // CPS Dial Scheme
    {2, Kind::Item, 34001, 96128},                                   // 1343 Dial Scheme
    {2, Kind::Item, 34008, 96104},                                   // Hunt
    {2, Kind::Item, 34010, 96129},                                   // MPT Cluster
    {2, Kind::Item, 34011, 96117},                                   // Cluster List
    {2, Kind::Item, 34005, 96130},                                   // Multi Parameter Selection
    {0, Kind::Popup, 0, 96131},                                      // Program
    {1, Kind::Item, 32775, 96132},                                   // Read
    {1, Kind::Item, 32776, 96133},                                   // Write
    {1, Kind::Item, 32872, 96134},                                   // Test &Frequency
    {1, Kind::Item, 32895, 96135},                                   // Firmware Download
    {1, Kind::Item, 33968, 96136},                                   // Batch FirmWare Download
    {1, Kind::Item, 33847, 96137},                                   // Language Download
    {1, Kind::Item, 33848, 96138},                                   // Power On Image Download
    {1, Kind::Item, 33849, 96139},                                   // MPT1327 Download
    {1, Kind::Item, 33978, 96140},                                   // Character String Download
    {1, Kind::Item, 33971, 96141},                                   // Voice Tool
    {1, Kind::Item, 32777, 96142},                                   // Test Mode
    {1, Kind::Item, 1420, 96143},                                    // Tune Data
    {0, Kind::Popup, 0, 96144},                                      // Setting
    {1, Kind::Item, 32772, 96145},                                   // English Version
    {1, Kind::Item, 32773, 96146},                                   // Chinese Version
    {0, Kind::Popup, 0, 96147},                                      // Window
    {1, Kind::Item, 32828, 96148},                                   // List Window
    {1, Kind::Item, 57650, 96149},                                   // Cascade
    {1, Kind::Item, 57651, 96150},                                   // Horizontal
    {1, Kind::Item, 57649, 96151},                                   // Arrange
    {1, Kind::Item, 32778, 96152},                                   // Close All Windows
    {0, Kind::Popup, 0, 96153},                                      // Help
    {1, Kind::Item, 32781, 96154},                                   // Help Contents
    {1, Kind::Item, 57664, 96155},                                   // About ...
    {0, Kind::Popup, 0, 96156},                                      // Test
    {1, Kind::Item, 32869, 96157},                                   // Show Eeprom Data
    {1, Kind::Item, 32806, 96158},                                   // Test1
    {1, Kind::Item, 32811, 96159},                                   // Test2
    {1, Kind::Item, 32847, 96160},                                   // Tone Data
};

// Menu 132. Top-level popup p takes menu text 12 + p, the Clone popup text 19, every item the text of its
// command id.
constexpr Row kRepeaterMenu[] = {
    {0, Kind::Popup, 0, 12}, // File
    {1, Kind::Item, 57600, 57600, "Ctrl+N"},
    {1, Kind::Item, 57601, 57601, "Ctrl+O"},
    {1, Kind::Item, 57603, 57603, "Ctrl+S"},
    {1, Kind::Item, 57604, 57604},
    {1, Kind::Separator},
    {1, Kind::Item, 32975, 32975},
    {1, Kind::Item, 32976, 32976},
    {1, Kind::Popup, 0, 19}, // Clone
    {2, Kind::Item, 32977, 32977},
    {2, Kind::Item, 32978, 32978},
    {1, Kind::Separator},
    {1, Kind::Item, 57665, 57665},
    {0, Kind::Popup, 0, 13}, // Model
    {1, Kind::Item, 32889, 32889},
    {0, Kind::Popup, 0, 14}, // Edit
    {1, Kind::Item, 33840, 33840},
    {1, Kind::Item, 33841, 33841},
    {1, Kind::Item, 33851, 33851},
    {1, Kind::Item, 32774, 32774},
    {0, Kind::Popup, 0, 15}, // Program
    // Read, Write, test mode and network use show no key: a letter typed anywhere would run them (W writing
    // the repeater), and T would stand for two commands.
    {1, Kind::Item, 32775, 32775},
    {1, Kind::Item, 32776, 32776},
    {1, Kind::Item, 32895, 32895},
    {1, Kind::Item, 32777, 32777},
    {1, Kind::Item, 1420, 1420},
    {1, Kind::Item, 33735, 33735},
    {0, Kind::Popup, 0, 16}, // Setting
    {1, Kind::Item, 32772, 32772},
    {1, Kind::Item, 32773, 32773},
    {0, Kind::Popup, 0, 17}, // Window
    {1, Kind::Item, 32828, 32828},
    {1, Kind::Separator},
    {1, Kind::Item, 57650, 57650},
    {1, Kind::Item, 57651, 57651},
    {1, Kind::Item, 57649, 57649},
    {1, Kind::Item, 32778, 32778},
    {0, Kind::Popup, 0, 18}, // Help
    {1, Kind::Item, 32781, 32781},
    {1, Kind::Item, 57664, 57664},
    {0, Kind::Popup, 0, 0}, // Test
    {1, Kind::Item, 32869, 32869},
    {1, Kind::Item, 32806, 32806},
    {1, Kind::Item, 32811, 32811},
    {1, Kind::Item, 32847, 32847},
};

} // namespace

std::span<const Row> RadioMenu() {
    return kRadioMenu;
}

std::span<const Row> RepeaterMenu() {
    return kRepeaterMenu;
}

} // namespace MenuTable
