#pragma once

#include <QString>

#include <cstdint>

// Program-wide state of the common services, set once at start-up.

// The program folder (the executable's folder); system.ini, the language file and marker files live there.
extern QString g_strAppDir;

// Added to every language text number: 100000 for the Chinese texts, 200000 for the English texts.
extern int g_nLangTextBase;

// The current model name and radio sub-type. They belong with the codeplug's model globals
// (codeplug/CodeplugGlobals.h), which set them; they are defined here because the widget helpers read them
// too (the help file of the repeater, the kind search of the contact lists) without linking the codeplug.
extern QString g_strRadioModel;
extern uint8_t g_bySubType;

inline constexpr int kLangBaseChinese = 100000;
inline constexpr int kLangBaseEnglish = 200000;

// Language text numbers are written with the suffix _txt in the code, so that every number used can be found
// and checked against the language file.
consteval int operator""_txt(unsigned long long id) {
    return static_cast<int>(id);
}
