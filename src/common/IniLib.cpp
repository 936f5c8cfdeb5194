/*
 * Parses INI text into an ordered list of sections and entries, looks up and changes typed values
 * there, and writes the list back as text. Loading decodes the file and hands it to the same
 * parser that takes text from memory; saving and the text functions share one line builder, so
 * they differ only in line ends and destination. Values are stored as text and converted on every
 * typed read or write. Changes stay in memory until a save. The W and A variants forward to the
 * plain functions, the A ones after decoding UTF-8 names.
 */
#include "common/IniLib.h"

#include "common/StdConvert.h"
#include "platform/CodePage.h"
#include "platform/RegularFile.h"
#include "platform/SafeWrite.h"

#include <QFile>
#include <QFileInfo>

#include <arpa/inet.h>
#include <cstdio>

namespace {

// Checked when a key is set, not when one is parsed: 31 characters are accepted, 32 refused.
constexpr qsizetype kMaxNameLength = 31;

// LF is no blank here, because the parser has already split the text at each LF.
bool IsBlank(QChar c) {
    return c == u'\t' || c == u'\r' || c == u' ';
}

QString TrimRightBlanks(QString s) {
    while (!s.isEmpty() && IsBlank(s.back())) {
        s.chop(1);
    }
    return s;
}

qsizetype SkipBlanks(const QString& s, qsizetype i) {
    while (i < s.size() && IsBlank(s[i])) {
        ++i;
    }
    return i;
}

// A section line: after leading blanks a '[', at least three characters from it on, the first ']' at least
// two characters after the '[', and after that ']' only blanks up to the end of the line or a ';'.
bool IsSectionLine(const QString& line) {
    const qsizetype open = SkipBlanks(line, 0);
    if (open >= line.size() || line[open] != u'[' || line.size() - open < 3) {
        return false;
    }
    // The first ']' decides, so '[]' has no name and is not a section line.
    const qsizetype close = line.indexOf(u']', open);
    if (close < 0 || close - open < 2) {
        return false;
    }
    // Other text after the ']' disqualifies the line: '[a] x' is parsed as an entry of the current
    // section instead.
    const qsizetype after = SkipBlanks(line, close + 1);
    return after == line.size() || line[after] == u';';
}

// Expects a line that IsSectionLine accepted, so both brackets are present.
CfgSection ParseSectionLine(const QString& line) {
    CfgSection section;
    const qsizetype open = line.indexOf(u'[');
    const qsizetype close = line.indexOf(u']', open);
    const qsizetype semicolon = line.indexOf(u';');
    // The limit counts from the start of the line, leading blanks included: with '[' in column 0 a
    // name may have 30 characters. A longer name, or a ';' before the ']', leaves the name empty,
    // but the section is still added and takes the entries that follow.
    if (close < 32 && (semicolon < 0 || semicolon > close)) {
        section.name = line.mid(open + 1, close - open - 1);
    }
    const qsizetype commentStart = line.indexOf(u';', close);
    if (commentStart >= 0) {
        section.comment = line.mid(commentStart + 1);
    }
    return section;
}

QString DecodeEscapes(QString value) {
    // The four characters \r\n are replaced as one unit; a lone \r or \n stays as written.
    value.replace(QStringLiteral("\\r\\n"), QStringLiteral("\r\n"));
    value.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
    return value;
}

// Turns any line that is no section line into an entry. Lines without a usable name are kept as
// nameless entries, so comments and blank lines hold their place among the keys.
CfgKey ParseKeyLine(const QString& line) {
    CfgKey key;
    const qsizetype start = SkipBlanks(line, 0);
    if (start == line.size()) {
        key.comment = line.left(start);
        return key;
    }
    const QString rest = line.mid(start);
    const qsizetype eq = rest.indexOf(u'=');
    // The '=' is looked for before any ';', so ';a=1' becomes a key named ';a', which a lookup of
    // 'a' does not find. A line without '=', or starting with it, goes whole into the comment,
    // less one leading ';'.
    if (eq <= 0) {
        key.comment = rest.startsWith(u';') ? rest.mid(1) : rest;
        return key;
    }
    key.name = TrimRightBlanks(rest.left(eq));
    const qsizetype valueStart = SkipBlanks(rest, eq + 1);
    QString value;
    if (valueStart < rest.size() && rest[valueStart] == u';') {
        key.comment = rest.mid(valueStart + 1);
    } else {
        // Quotes do not protect a ';': the first one after the '=' ends the value.
        const qsizetype semicolon = rest.indexOf(u';', valueStart);
        if (semicolon >= 0) {
            value = rest.mid(valueStart, semicolon - valueStart);
            key.comment = rest.mid(semicolon + 1);
        } else {
            value = rest.mid(valueStart);
        }
    }
    // Trimming comes before the quotes are removed, so blanks inside them survive: '"a " ;note'
    // gives the value 'a ' and the comment 'note'. Each quote is tested on its own, so a value
    // with just one of them loses that one.
    value = TrimRightBlanks(value);
    if (value.endsWith(u'"')) {
        value.chop(1);
    }
    if (value.startsWith(u'"')) {
        value.remove(0, 1);
    }
    // Decoding comes last, so a tab or line break written as an escape at the end of a value is
    // not trimmed away.
    key.value = DecodeEscapes(value);
    return key;
}

// The lines of the text form, each ended by LF.
std::vector<QString> TextLines(const CfgFile* cfg) {
    std::vector<QString> lines;
    for (const CfgSection& section : cfg->sections) {
        QString head = u'[' + section.name + u']';
        if (!section.comment.isEmpty()) {
            head += u';' + section.comment;
        }
        lines.push_back(head + u'\n');
        for (const CfgKey& key : section.keys) {
            QString line;
            // A nameless entry is written behind a ';', so a blank line turns into a lone ';',
            // which then reads back as the same entry.
            if (key.name.isEmpty()) {
                line = u';' + key.comment;
            } else {
                line = key.name + u'=' + key.value;
                if (!key.comment.isEmpty()) {
                    line += u';' + key.comment;
                }
            }
            lines.push_back(line + u'\n');
        }
    }
    return lines;
}

// With duplicate section names the first one wins; the sections are not merged.
const CfgSection* FindSection(const CfgFile* cfg, const QString& name) {
    for (const CfgSection& section : cfg->sections) {
        if (section.name == name) {
            return &section;
        }
    }
    return nullptr;
}

CfgSection* FindSection(CfgFile* cfg, const QString& name) {
    // Dropping const is allowed here because the caller passed a CfgFile it may change.
    return const_cast<CfgSection*>(FindSection(static_cast<const CfgFile*>(cfg), name));
}

// Picks the first or the last of several equal keys. With 'a=1' and then 'a=2', CfgGetValue reads
// 1 and CfgGetValueAt reads 2. Nameless entries are skipped, so an empty name finds nothing.
const CfgKey* FindKey(const CfgSection* section, const QString& name, bool last) {
    const CfgKey* found = nullptr;
    for (const CfgKey& key : section->keys) {
        if (!key.name.isEmpty() && key.name == name) {
            found = &key;
            if (!last) {
                break;
            }
        }
    }
    return found;
}

// Converts a stored text into the caller's variable; returns the size or the text length.
int ConvertValue(const QString& text, void* dest, int type) {
    // The type alone decides how dest is written, so a variable of another size would be overrun
    // or partly filled. The narrow integer types keep only the low bits: a parsed 300 stored as
    // CFG_UINT8 becomes 44.
    switch (type) {
    case CFG_INT32:
    case CFG_LONG:
        *static_cast<int32_t*>(dest) = StdConvert::TextToLong(text);
        return 4;
    case CFG_UINT8:
        *static_cast<uint8_t*>(dest) = static_cast<uint8_t>(StdConvert::TextToLong(text));
        return 1;
    case CFG_INT16:
        *static_cast<int16_t*>(dest) = static_cast<int16_t>(StdConvert::TextToLong(text));
        return 2;
    case CFG_UINT16:
        *static_cast<uint16_t*>(dest) = static_cast<uint16_t>(StdConvert::TextToLong(text));
        return 2;
    case CFG_UINT32:
        *static_cast<uint32_t*>(dest) = StdConvert::TextToULong(text);
        return 4;
    case CFG_HEX:
        *static_cast<uint32_t*>(dest) = StdConvert::TextToULong(text, 16);
        return 4;
    case CFG_FLOAT:
        *static_cast<float*>(dest) = static_cast<float>(StdConvert::TextToDouble(text));
        return 4;
    case CFG_IPV4:
        *static_cast<uint32_t*>(dest) = ntohl(inet_addr(text.toLatin1().constData()));
        return 4;
    // CFG_STRING lands here, and so does any unknown type number; dest must then be a QString. An
    // empty text returns 0, which still means found.
    default:
        *static_cast<QString*>(dest) = text;
        return static_cast<int>(text.size());
    }
}

// The counterpart of ConvertValue: source must point at the variable kind that belongs to the
// type, and the default case reads it as a QString.
QString FormatValue(const void* source, int type) {
    switch (type) {
    case CFG_INT32:
    case CFG_LONG:
        return QString::number(*static_cast<const int32_t*>(source));
    case CFG_UINT8:
        return QString::number(*static_cast<const uint8_t*>(source));
    case CFG_INT16:
        return QString::number(*static_cast<const int16_t*>(source));
    case CFG_UINT16:
        return QString::number(*static_cast<const uint16_t*>(source));
    case CFG_UINT32:
        return QString::number(*static_cast<const uint32_t*>(source));
    // Written without a prefix: 255 becomes 'FF', which ConvertValue reads back in base 16.
    case CFG_HEX:
        return QString::number(*static_cast<const uint32_t*>(source), 16).toUpper();
    case CFG_FLOAT:
        // Always six decimals: 1.5 is stored as '1.500000'.
        return QString::asprintf("%f", static_cast<double>(*static_cast<const float*>(source)));
    case CFG_IPV4: {
        const uint32_t a = *static_cast<const uint32_t*>(source);
        return QStringLiteral("%1.%2.%3.%4")
            .arg(a >> 24)
            .arg((a >> 16) & 0xFF)
            .arg((a >> 8) & 0xFF)
            .arg(a & 0xFF);
    }
    default:
        return *static_cast<const QString*>(source);
    }
}

// A null name becomes an empty one, which finds no key and which CfgSetValue refuses.
QString Narrow(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

// Appends to the sections already in cfg and does not clear them, so parsing twice into one object
// adds the second text behind the first.
void CfgParseText(CfgFile* cfg, const QString& text) {
    if (!cfg) {
        return;
    }
    // Parsing starts at the first '[' that no ';' precedes on its own line.
    qsizetype start = -1;
    // Whatever stands before this '[' is dropped, even on the same line: 'x [a]' starts at '[a]'.
    // The flag is reset at each LF, since a ';' comments out only the rest of its line.
    bool commented = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\n') {
            commented = false;
        } else if (c == u';') {
            commented = true;
        } else if (c == u'[' && !commented) {
            start = i;
            break;
        }
    }
    if (start < 0) {
        return;
    }
    CfgSection* current = nullptr;
    qsizetype pos = start;
    // The position may equal the text size, namely after a final LF; the line is then empty and
    // the loop ends without adding an entry.
    while (pos <= text.size()) {
        qsizetype lf = text.indexOf(u'\n', pos);
        const bool last = lf < 0;
        QString line = text.mid(pos, (last ? text.size() : lf) - pos);
        if (!last && line.endsWith(u'\r')) {
            line.chop(1);
        }
        if (last && line.isEmpty()) {
            break; // nothing follows the last LF
        }
        if (IsSectionLine(line)) {
            cfg->sections.push_back(ParseSectionLine(line));
            // The push may move the whole vector, so the pointer is taken anew after each one.
            // Until the first valid section line it is null and lines are dropped.
            current = &cfg->sections.back();
        } else if (current) {
            current->keys.push_back(ParseKeyLine(line));
        }
        if (last) {
            break;
        }
        pos = lf + 1;
    }
}

// Never returns null. Callers tell the cases apart by state: 0 for a file that could not be read,
// 1 for one too short to parse, 2 after parsing, even if no section was found.
std::unique_ptr<CfgFile> CfgLoad(const QString& path) {
    auto cfg = std::make_unique<CfgFile>();
    // Set before reading, so that after a failed load the empty object can still be filled and
    // saved under this path.
    cfg->fileName = path;
    if (path.isEmpty()) {
        return cfg;
    }
    const std::optional<QByteArray> read = RegularFile::ReadAll(path, kCfgMaxFileBytes);
    if (!read) {
        return cfg; // missing, no regular file, too large or unreadable: as a file that cannot be opened
    }
    cfg->state = 1;
    const QByteArray& bytes = *read;
    // Two bytes cannot hold even the shortest section line, '[a]'.
    if (bytes.size() <= 2) {
        return cfg;
    }
    CfgParseText(cfg.get(), CodePage::DecodeTextFile(bytes, CodePage::DefaultAnsi()));
    cfg->state = 2;
    return cfg;
}

// The name only serves a later save; no file is read, and state stays 0 although the text was
// parsed.
std::unique_ptr<CfgFile> CfgCreateFromText(const QString& fileName, const QString& text) {
    auto cfg = std::make_unique<CfgFile>();
    cfg->fileName = fileName;
    CfgParseText(cfg.get(), text);
    return cfg;
}

int CfgSave(CfgFile* cfg, int mode) {
    return CfgSaveFile(cfg, mode) ? 1 : 0;
}

// Writes the file whether or not modified is set. Any mode other than CfgOwnerOnly means default
// access.
SafeWrite::Outcome CfgSaveFile(CfgFile* cfg, int mode) {
    if (!cfg) {
        std::fputs("cfg point is null\r\n", stdout);
        return SafeWrite::NotWritten(QString());
    }
    if (cfg->fileName.isEmpty()) {
        std::fputs("file name is null str\r\n", stdout);
        return SafeWrite::NotWritten(QString());
    }
    QString text;
    for (const QString& line : TextLines(cfg)) {
        // TextLines ends lines with LF; the file gets CR LF, so the last character is exchanged
        // here.
        text += line.left(line.size() - 1) + QStringLiteral("\r\n");
    }
    // The bytes FF FE mark UTF-16 in little-endian order. The text is then copied in the machine's
    // own order, two bytes per unit, which agrees with the mark on a little-endian machine.
    QByteArray bytes("\xFF\xFE", 2);
    bytes.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    const auto access = mode == CfgOwnerOnly ? SafeWrite::Access::OwnerOnly : SafeWrite::Access::Default;
    SafeWrite::Outcome written = SafeWrite::ReplaceFile(cfg->fileName, bytes, access);
    if (!written) {
        std::printf("can't open file :%s\r\n", qPrintable(cfg->fileName));
        return written;
    }
    // Cleared only after a successful write, so a failed save leaves the changes marked.
    cfg->modified = 0;
    return written;
}

int CfgGetTextLength(const CfgFile* cfg) {
    if (!cfg) {
        return 0;
    }
    // Starts at 1 for the U+FEFF that CfgToText puts in front. '[a]' with 'k=1' gives 1 + 4 + 4 =
    // 9, the LFs included and a terminator not.
    qsizetype length = 1;
    for (const QString& line : TextLines(cfg)) {
        length += line.size();
    }
    return static_cast<int>(length);
}

QString CfgToText(const CfgFile* cfg) {
    QString text(QChar(0xFEFF));
    if (cfg) {
        for (const QString& line : TextLines(cfg)) {
            text += line;
        }
    }
    return text;
}

// Cuts the text to size characters and puts the terminator at buffer[n], so the buffer needs size
// + 1 elements. A cut text and one that fits exactly both return size; CfgGetTextLength tells
// beforehand how much is needed.
int CfgWriteText(const CfgFile* cfg, char16_t* buffer, int size) {
    if (!cfg || !buffer || size < 0) {
        return 0;
    }
    const QString text = CfgToText(cfg);
    const int n = static_cast<int>(std::min<qsizetype>(text.size(), size));
    std::copy_n(text.utf16(), n, buffer);
    buffer[n] = u'\0';
    return text.size() > size ? size : n;
}

// Only empties the sections. The object itself belongs to the unique_ptr that CfgLoad or
// CfgCreateFromText returned, so deleting it here would free it twice.
void CfgFree(CfgFile* cfg) {
    if (cfg) {
        cfg->sections.clear();
    }
}

// When nothing is found, dest keeps its old content, so a caller can preset a default.
int CfgGetValue(const CfgFile* cfg, const QString& section, const QString& key, void* dest, int type) {
    if (!cfg || !dest) {
        return -1;
    }
    const CfgSection* s = FindSection(cfg, section);
    const CfgKey* k = s ? FindKey(s, key, false) : nullptr;
    if (!k) {
        return -1;
    }
    return ConvertValue(k->value, dest, type);
}

int CfgGetValueW(const CfgFile* cfg, const QString& section, const QString& key, void* dest, int type) {
    return CfgGetValue(cfg, section, key, dest, type);
}

// Only the names are narrow: for CFG_STRING dest is still a QString, not a char buffer.
int CfgGetValueA(const CfgFile* cfg, const char* section, const char* key, void* dest, int type) {
    return CfgGetValue(cfg, Narrow(section), Narrow(key), dest, type);
}

// The not-found result is positive, so callers must compare with kCfgNotFoundAt; a test for a
// negative result would miss it.
int CfgGetValueAt(const CfgFile* cfg, int sectionIndex, const QString& key, void* dest, int type) {
    if (!cfg || !dest || sectionIndex < 0 || static_cast<size_t>(sectionIndex) >= cfg->sections.size()) {
        return kCfgNotFoundAt;
    }
    const CfgKey* k = FindKey(&cfg->sections[static_cast<size_t>(sectionIndex)], key, true);
    if (!k) {
        return kCfgNotFoundAt;
    }
    return ConvertValue(k->value, dest, type);
}

int CfgGetValueAtW(const CfgFile* cfg, int sectionIndex, const QString& key, void* dest, int type) {
    return CfgGetValueAt(cfg, sectionIndex, key, dest, type);
}

int CfgGetValueAtA(const CfgFile* cfg, int sectionIndex, const char* key, void* dest, int type) {
    return CfgGetValueAt(cfg, sectionIndex, Narrow(key), dest, type);
}

// A missing key and a stored 0 both give 0; use CfgGetValue where the difference matters.
int CfgGetInt(const CfgFile* cfg, const QString& section, const QString& key) {
    int32_t value = 0;
    return CfgGetValue(cfg, section, key, &value, CFG_LONG) < 0 ? 0 : value;
}

// A key with an empty value gives an empty string, a missing one nullopt.
std::optional<QString> CfgGetString(const CfgFile* cfg, const QString& section, const QString& key) {
    QString value;
    if (CfgGetValue(cfg, section, key, &value, CFG_STRING) < 0) {
        return std::nullopt;
    }
    return value;
}

std::optional<QString> CfgGetStringA(const CfgFile* cfg, const char* section, const char* key) {
    return CfgGetString(cfg, Narrow(section), Narrow(key));
}

// Replaces the first key of that name or appends a new one, creating the section at the end if
// needed. The type range is checked up front because FormatValue would read source as a QString
// for an unknown type.
int CfgSetValue(CfgFile* cfg, const QString& section, const QString& key, const void* source, int type) {
    if (!cfg || !source || section.isEmpty() || key.isEmpty() || key.size() > kMaxNameLength ||
        type < CFG_INT32 || type > CFG_IPV4) {
        return 0;
    }
    // Formatted before anything is added, so source may even point into cfg: a later push can move
    // the stored strings.
    const QString value = FormatValue(source, type);
    CfgSection* s = FindSection(cfg, section);
    if (!s) {
        cfg->sections.push_back(CfgSection{section, {}, {}});
        s = &cfg->sections.back();
    }
    CfgKey* k = const_cast<CfgKey*>(FindKey(s, key, false));
    if (k) {
        // Only the value changes; the comment on the same line stays.
        k->value = value;
    } else {
        s->keys.push_back(CfgKey{key, value, {}});
    }
    cfg->modified = 1;
    return 1;
}

int CfgSetValueW(CfgFile* cfg, const QString& section, const QString& key, const void* source, int type) {
    return CfgSetValue(cfg, section, key, source, type);
}

// For CFG_STRING source must be a QString here, unlike in CfgSetDefaultA.
int CfgSetValueA(CfgFile* cfg, const char* section, const char* key, const void* source, int type) {
    return CfgSetValue(cfg, Narrow(section), Narrow(key), source, type);
}

int CfgSetDefault(CfgFile* cfg, const QString& section, const QString& key, const void* source, int type) {
    if (!cfg || key.size() > kMaxNameLength) {
        return 0;
    }
    QString probe;
    // Probed as text, so a key that exists with an empty value counts as set and is left alone.
    // The result 0 thus means either already present or refused.
    if (CfgGetValue(cfg, section, key, &probe, CFG_STRING) >= 0) {
        return 0;
    }
    return CfgSetValue(cfg, section, key, source, type);
}

void CfgSetDefaultA(CfgFile* cfg, const char* section, const char* key, const void* source, int type) {
    // CfgSetValue expects a QString for this type, so the narrow text is converted first. A null
    // source takes the other branch and stores nothing.
    if (type == CFG_STRING && source) {
        const QString value = Narrow(static_cast<const char*>(source));
        CfgSetDefault(cfg, Narrow(section), Narrow(key), &value, type);
    } else {
        CfgSetDefault(cfg, Narrow(section), Narrow(key), source, type);
    }
}

// The index counts nameless entries too, that is comments and blank lines. Later entries move down
// by one, so several deletions should go from the highest index to the lowest.
int CfgDeleteKeyAt(CfgFile* cfg, const QString& section, int index) {
    CfgSection* s = cfg ? FindSection(cfg, section) : nullptr;
    if (!s || index < 0 || static_cast<size_t>(index) >= s->keys.size()) {
        return 0;
    }
    s->keys.erase(s->keys.begin() + index);
    return 1;
}

int CfgDeleteSection(CfgFile* cfg, const QString& section) {
    if (!cfg) {
        return 0;
    }
    for (auto it = cfg->sections.begin(); it != cfg->sections.end(); ++it) {
        if (it->name == section) {
            // A section without entries is refused, though one holding only a comment line is
            // removed. The search ends at the first section of that name either way.
            if (it->keys.empty()) {
                return 0;
            }
            cfg->sections.erase(it);
            return 1;
        }
    }
    return 0;
}

int CfgInsertSectionAfter(CfgFile* cfg, const QString& newName, const QString& existingName) {
    if (!cfg || FindSection(cfg, newName)) {
        return 0;
    }
    for (auto it = cfg->sections.begin(); it != cfg->sections.end(); ++it) {
        if (it->name == existingName) {
            cfg->sections.insert(it + 1, CfgSection{newName, {}, {}});
            // The insertion invalidates the iterator, so the loop must be left at once.
            return 1;
        }
    }
    return 0;
}

int CfgInsertSectionFirst(CfgFile* cfg, const QString& name) {
    // Only the front section is compared. If the name exists further back, a second, empty section
    // goes in front, and lookups by name then reach that one. The result is 0 in every case.
    if (cfg && (cfg->sections.empty() || cfg->sections.front().name != name)) {
        cfg->sections.insert(cfg->sections.begin(), CfgSection{name, {}, {}});
    }
    return 0;
}

// Valid section indexes for CfgGetValueAt run from 0 to this count less one.
int CfgCountSections(const CfgFile* cfg) {
    return cfg ? static_cast<int>(cfg->sections.size()) : 0;
}

// Also true for a folder, so a true result does not mean that CfgLoad can read the path.
bool CfgFileExists(const QString& path) {
    return !path.isEmpty() && QFileInfo::exists(path);
}
