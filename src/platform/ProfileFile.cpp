#include "platform/ProfileFile.h"

#include "platform/CodePage.h"
#include "platform/RegularFile.h"
#include "platform/SafeWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

#include <mutex>
#include <optional>
#include <sys/stat.h>

namespace ProfileFile {
namespace {

struct FileStamp {
    bool exists = false;
    qint64 size = 0;
    qint64 mtimeNs = 0;
    quint64 inode = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const QString& path) {
    struct stat st {};
    FileStamp stamp;
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        stamp.exists = true;
        stamp.size = st.st_size;
        stamp.mtimeNs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
        stamp.inode = st.st_ino;
    }
    return stamp;
}

using Section = QHash<QString, QString>; // lower-case key -> value

struct Parsed {
    FileStamp stamp;
    QHash<QString, Section> sections; // lower-case section name -> keys
    quint64 lastUse = 0;
};

QString Trimmed(const QString& s) {
    qsizetype b = 0;
    qsizetype e = s.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t' || c == u'\r'; };
    while (b < e && blank(s[b])) {
        ++b;
    }
    while (e > b && blank(s[e - 1])) {
        --e;
    }
    return s.mid(b, e - b);
}

// "[name]" -> name; empty when the line is no section line.
bool SectionName(const QString& line, QString* name) {
    const QString t = Trimmed(line);
    if (!t.startsWith(u'[')) {
        return false;
    }
    const qsizetype close = t.indexOf(u']');
    if (close < 0) {
        return false;
    }
    *name = Trimmed(t.mid(1, close - 1));
    return true;
}

bool KeyValue(const QString& line, QString* key, QString* value) {
    const QString t = Trimmed(line);
    if (t.isEmpty() || t.startsWith(u';')) {
        return false;
    }
    const qsizetype eq = t.indexOf(u'=');
    if (eq <= 0) {
        return false;
    }
    *key = Trimmed(t.left(eq));
    QString v = Trimmed(t.mid(eq + 1));
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"')) {
        v = v.mid(1, v.size() - 2);
    }
    *value = v;
    return !key->isEmpty();
}

// The text of the file; nothing when the file is not a regular file, is too large or cannot be read.
std::optional<QString> LoadText(const QString& path, bool* utf16) {
    const std::optional<QByteArray> bytes = RegularFile::ReadAll(path, kMaxFileBytes);
    if (!bytes) {
        return std::nullopt;
    }
    if (utf16) {
        *utf16 = bytes->size() >= 2 && static_cast<uchar>((*bytes)[0]) == 0xFF &&
                 static_cast<uchar>((*bytes)[1]) == 0xFE;
    }
    return CodePage::DecodeTextFile(*bytes, CodePage::DefaultAnsi());
}

Parsed Parse(const QString& text) {
    Parsed parsed;
    Section* current = nullptr;
    for (const QString& line : text.split(u'\n')) {
        QString name;
        QString key;
        QString value;
        if (SectionName(line, &name)) {
            current = &parsed.sections[name.toLower()];
        } else if (current && KeyValue(line, &key, &value)) {
            const QString lower = key.toLower();
            if (!current->contains(lower)) {
                current->insert(lower, value);
            }
        }
    }
    return parsed;
}

// The parsed files, by path. The program reads two (its settings file and its language file); every other
// path read (a program folder of a test, a file given once) would stay in the cache for the rest of the run,
// so only the files used last are kept.
constexpr qsizetype kMaxCachedFiles = 4;

std::mutex g_cacheLock;
QHash<QString, Parsed> g_cache;
quint64 g_useCount = 0;

// Why a settings file that is there cannot be read to be written in place.
SafeWrite::Outcome Unreadable(const QString& path) {
    SafeWrite::Outcome outcome = SafeWrite::NotWritten(path);
    switch (RegularFile::WhyUnreadable(path).reason) {
    case RegularFile::Unreadable::Folder:
        outcome.failure = SafeWrite::Failure::IsAFolder;
        break;
    case RegularFile::Unreadable::NoPermission:
        outcome.failure = SafeWrite::Failure::NoPermission;
        break;
    case RegularFile::Unreadable::NotRegular:
        outcome.failure = SafeWrite::Failure::NotAFile;
        break;
    case RegularFile::Unreadable::LinkLoop:
        outcome.failure = SafeWrite::Failure::LinkLoop;
        break;
    default:
        break;
    }
    return outcome;
}

void DropLeastRecentlyUsed() {
    auto oldest = g_cache.begin();
    for (auto it = g_cache.begin(); it != g_cache.end(); ++it) {
        if (it->lastUse < oldest->lastUse) {
            oldest = it;
        }
    }
    g_cache.erase(oldest);
}

// The section of the file as it is on disk now, parsed anew when the file changed; null when the file or the
// section is missing. Called with g_cacheLock held; valid while it is held.
const Section* CachedSection(const QString& path, const QString& section) {
    const FileStamp stamp = StampOf(path);
    if (!stamp.exists) {
        return nullptr;
    }
    auto it = g_cache.find(path);
    if (it == g_cache.end() || !(it->stamp == stamp)) {
        if (it == g_cache.end() && g_cache.size() >= kMaxCachedFiles) {
            DropLeastRecentlyUsed();
        }
        Parsed parsed = Parse(LoadText(path, nullptr).value_or(QString()));
        parsed.stamp = stamp;
        it = g_cache.insert(path, std::move(parsed));
    }
    it->lastUse = ++g_useCount;
    const auto sec = it->sections.constFind(section.toLower());
    return sec == it->sections.constEnd() ? nullptr : &*sec;
}

} // namespace

QString ReadString(const QString& path, const QString& section, const QString& key,
                   const QString& defaultValue) {
    std::lock_guard lock(g_cacheLock);
    const Section* sec = CachedSection(path, section);
    if (!sec) {
        return defaultValue;
    }
    const auto val = sec->constFind(key.toLower());
    return val == sec->constEnd() ? defaultValue : *val;
}

QStringList ReadKeys(const QString& path, const QString& section) {
    std::lock_guard lock(g_cacheLock);
    QStringList keys;
    if (const Section* sec = CachedSection(path, section)) {
        for (auto it = sec->constBegin(); it != sec->constEnd(); ++it) {
            if (!it.value().isEmpty()) {
                keys << it.key();
            }
        }
    }
    return keys;
}

SafeWrite::Outcome WriteString(const QString& path, const QString& section, const QString& key,
                               const QString& value) {
    if (section.isEmpty() || key.isEmpty()) {
        return SafeWrite::NotWritten(path);
    }
    // A line break would end the line early and let the rest of the text stand as keys or sections of its
    // own.
    for (const QString* text : {&section, &key, &value}) {
        if (text->contains(u'\r') || text->contains(u'\n')) {
            return SafeWrite::NotWritten(path);
        }
    }
    std::lock_guard lock(g_cacheLock);
    bool utf16 = false;
    const std::optional<QString> loaded = LoadText(path, &utf16);
    if (!loaded && StampOf(path).exists) {
        return Unreadable(
            path); // not a regular file, or one that cannot be read: never replaced by a new one
    }
    const QString text = loaded.value_or(QString());
    const bool crlf = text.contains(u"\r\n") || text.isEmpty();
    QStringList lines = text.split(u'\n');
    for (QString& l : lines) {
        if (l.endsWith(u'\r')) {
            l.chop(1);
        }
    }
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }

    const QString entry = key + u'=' + value;
    qsizetype sectionStart = -1; // index of the section line
    qsizetype lastEntry = -1;    // last non-blank line inside the section
    bool done = false;
    for (qsizetype i = 0; i < lines.size() && !done; ++i) {
        QString name;
        QString k;
        QString v;
        if (SectionName(lines[i], &name)) {
            if (sectionStart >= 0) {
                break; // the section ends here
            }
            if (name.compare(section, Qt::CaseInsensitive) == 0) {
                sectionStart = i;
                lastEntry = i;
            }
        } else if (sectionStart >= 0) {
            if (KeyValue(lines[i], &k, &v) && k.compare(key, Qt::CaseInsensitive) == 0) {
                lines[i] = k + u'=' + value; // the key keeps the case of its name
                done = true;
            } else if (!Trimmed(lines[i]).isEmpty()) {
                lastEntry = i;
            }
        }
    }
    if (!done) {
        if (sectionStart >= 0) {
            lines.insert(lastEntry + 1, entry);
        } else {
            lines.append(u'[' + section + u']');
            lines.append(entry);
        }
    }

    const QString eol = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    const QString out = lines.join(eol) + eol;
    QByteArray bytes;
    if (utf16) {
        bytes = QByteArray("\xFF\xFE", 2);
        bytes.append(reinterpret_cast<const char*>(out.utf16()), out.size() * 2);
    } else {
        bytes = out.toUtf8();
    }
    SafeWrite::Outcome written = SafeWrite::ReplaceFile(path, bytes);
    if (written) {
        g_cache.remove(path);
    }
    return written;
}

} // namespace ProfileFile
