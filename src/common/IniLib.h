#pragma once

#include "platform/SafeWrite.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// A small INI library over an in-memory copy of an INI text (module.ini, the key-based language files, the
// repeater configuration and the text the repeater exchanges). Names are compared case-sensitively, comments
// may follow values on the same line, and "\r\n" and "\t" in values are decoded.

struct CfgKey {
    QString name; // empty for a comment line
    QString value;
    QString comment;
};

struct CfgSection {
    QString name;
    QString comment;
    std::vector<CfgKey> keys;
};

struct CfgFile {
    int16_t state = 0; // 0 created, 1 opened with no text to parse, 2 parsed
    QString fileName;
    std::vector<CfgSection> sections;
    int32_t modified = 0; // set by CfgSetValue, cleared by CfgSave
};

// Value types of the typed operations and the caller's variable each one takes.
enum CfgType : int {
    CFG_INT32 = 1,  // int32_t
    CFG_LONG = 2,   // int32_t
    CFG_UINT8 = 3,  // uint8_t
    CFG_INT16 = 4,  // int16_t
    CFG_UINT16 = 5, // uint16_t
    CFG_UINT32 = 6, // uint32_t
    CFG_STRING = 7, // QString
    CFG_HEX = 8,    // uint32_t
    CFG_FLOAT = 9,  // float
    CFG_IPV4 = 10,  // uint32_t, first dotted byte most significant
};

inline constexpr int kCfgNotFoundAt = 0xFFFF;
// The largest file CfgLoad reads (far above any INI file the program reads); a larger one reads as missing.
inline constexpr qint64 kCfgMaxFileBytes = 16 * 1024 * 1024;

std::unique_ptr<CfgFile> CfgLoad(const QString& path);
std::unique_ptr<CfgFile> CfgCreateFromText(const QString& fileName, const QString& text);
void CfgParseText(CfgFile* cfg, const QString& text);
// How CfgSave leaves the file's permissions: as new files get them, or readable and writable by the owner
// only (files that hold network settings and keys).
enum CfgSaveMode : int { CfgDefaultMode = 0, CfgOwnerOnly = 1 };
// 1 written, 0 not.
int CfgSave(CfgFile* cfg, int mode = CfgDefaultMode);
// As CfgSave, telling why the file was not written.
SafeWrite::Outcome CfgSaveFile(CfgFile* cfg, int mode = CfgDefaultMode);
int CfgGetTextLength(const CfgFile* cfg);
// Writes the text form into buffer, which holds size characters plus a terminator.
int CfgWriteText(const CfgFile* cfg, char16_t* buffer, int size);
QString CfgToText(const CfgFile* cfg);
void CfgFree(CfgFile* cfg);

// dest points at the variable of the type's kind (see CfgType). Returns the size (1, 2, 4) or, for text, the
// length; -1 when not found.
int CfgGetValue(const CfgFile* cfg, const QString& section, const QString& key, void* dest, int type);
int CfgGetValueW(const CfgFile* cfg, const QString& section, const QString& key, void* dest, int type);
int CfgGetValueA(const CfgFile* cfg, const char* section, const char* key, void* dest, int type);
// As CfgGetValue, the section by position and the last entry of that key; 0xFFFF when not found.
int CfgGetValueAt(const CfgFile* cfg, int sectionIndex, const QString& key, void* dest, int type);
int CfgGetValueAtW(const CfgFile* cfg, int sectionIndex, const QString& key, void* dest, int type);
int CfgGetValueAtA(const CfgFile* cfg, int sectionIndex, const char* key, void* dest, int type);
int CfgGetInt(const CfgFile* cfg, const QString& section, const QString& key);
std::optional<QString> CfgGetString(const CfgFile* cfg, const QString& section, const QString& key);
std::optional<QString> CfgGetStringA(const CfgFile* cfg, const char* section, const char* key);

// source points at the variable of the type's kind. Returns 1 stored, 0 refused.
int CfgSetValue(CfgFile* cfg, const QString& section, const QString& key, const void* source, int type);
int CfgSetValueW(CfgFile* cfg, const QString& section, const QString& key, const void* source, int type);
int CfgSetValueA(CfgFile* cfg, const char* section, const char* key, const void* source, int type);
int CfgSetDefault(CfgFile* cfg, const QString& section, const QString& key, const void* source, int type);
// Names are narrow texts, and so is a type-7 value (const char*).
void CfgSetDefaultA(CfgFile* cfg, const char* section, const char* key, const void* source, int type);

int CfgDeleteKeyAt(CfgFile* cfg, const QString& section, int index);
int CfgDeleteSection(CfgFile* cfg, const QString& section);
int CfgInsertSectionAfter(CfgFile* cfg, const QString& newName, const QString& existingName);
int CfgInsertSectionFirst(CfgFile* cfg, const QString& name);
int CfgCountSections(const CfgFile* cfg);
bool CfgFileExists(const QString& path);
