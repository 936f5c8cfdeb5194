#pragma once

#include <QString>

#include <cstdint>

struct CfgFile;

// The key-based language texts of the repeater side and some service dialogs: "language/lang_info.ini" in the
// program folder lists the languages and the text file of each; a text file holds section "SECTION_LANG" with
// one entry per text key. Lookups are safe from the repeater link thread.

void LangInitList();
bool LangSelect(uint16_t index);
bool LangLookup(const char* key, QString* text);
QString LangText(const char* key);
bool LangGetMenuText(int number, QString* text);
int LangGetName(int index, QString* text);
int LangGetCount();
// Releases the list and the texts (the main frame, when it closes).
void LangFreeAll();

// The menu and command numbers that have a text key.
struct LangMenuKey {
    int number;
    const char* key;
};
extern const LangMenuKey LangMenuKeyTable[];
extern const int LangMenuKeyCount;
