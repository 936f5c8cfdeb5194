#pragma once

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>

struct CfgFile;

// The key of a key-based text. The program writes its keys as "name"_key and can make one no other way, so
// that every key it asks for can be found in its sources and checked against both shipped text files. A
// default-made key is no key.
class LangKey {
public:
    constexpr LangKey() = default;
    constexpr const char* Name() const { return m_name; }
    constexpr explicit operator bool() const { return m_name != nullptr; }

private:
    friend consteval LangKey operator""_key(const char* name, std::size_t);
    friend struct LangKeyForTests;
    constexpr explicit LangKey(const char* name) : m_name(name) {}

    const char* m_name = nullptr;
};

consteval LangKey operator""_key(const char* name, std::size_t) {
    return LangKey(name);
}

// The key-based language texts of the repeater side and some service dialogs: "language/lang_info.ini" in the
// program folder lists the languages and the text file of each; a text file holds section "SECTION_LANG" with
// one entry per text key. Lookups are safe from the repeater link thread.

void LangInitList();
bool LangSelect(uint16_t index);
// The main frame's start: loads the list and selects the language of the index. A list that cannot serve
// (missing, unreadable, empty, naming no text file) is replaced by the built-in list, and a text file that
// cannot serve (missing, unreadable, outside the language folder, without texts) by the built-in file of the
// language. What was passed over and why is returned for the user, and when no file gave the texts, that they
// are missing; a text file that gives the texts but lacks some that the program's own text files hold is kept
// and told too. Empty when nothing was passed over or lacking.
QString LangStart(uint16_t index);
// The files of the key texts: the list and the text file of every language it holds and of the built-in ones.
QStringList LangFiles();
bool LangLookup(LangKey key, QString* text);
QString LangText(LangKey key);
bool LangGetMenuText(int number, QString* text);
int LangGetName(int index, QString* text);
int LangGetCount();
// Releases the list and the texts (the main frame, when it closes).
void LangFreeAll();

// The menu and command numbers that have a text key.
struct LangMenuKey {
    int number;
    LangKey key;
};
extern const LangMenuKey LangMenuKeyTable[];
extern const int LangMenuKeyCount;

#ifdef VORL_TEST_SOURCES
// Tests name keys by plain text, also keys the program never asks for (only the program's own sources are
// checked against the shipped files).
struct LangKeyForTests {
    static LangKey Of(const char* name) { return LangKey(name); }
};
inline bool LangLookup(const char* key, QString* text) {
    return LangLookup(LangKeyForTests::Of(key), text);
}
inline QString LangText(const char* key) {
    return LangText(LangKeyForTests::Of(key));
}
#endif
