// Every language text number the program's code uses has its Chinese and its English text in the language
// file, and every key of the key-based texts it asks for has its text in both shipped text files.
#include "common/LangKeyTexts.h"
#include "platform/ProfileFile.h"

#include "support/FileBytes.h"
#include "support/TempProgramFolder.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

// A source file's text with its comments taken out (string and character literals kept as they are).
QString WithoutComments(const QString& text) {
    const QStringView view(text);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < view.size();) {
        const QChar c = view[i];
        const QStringView two = view.mid(i, 2);
        if (two == u"//") {
            const qsizetype end = view.indexOf(u'\n', i);
            i = end < 0 ? view.size() : end;
        } else if (two == u"/*") {
            const qsizetype end = view.indexOf(u"*/", i + 2);
            i = end < 0 ? view.size() : end + 2;
        } else if (c == u'"' || c == u'\'') {
            qsizetype end = i + 1;
            while (end < view.size() && view[end] != c) {
                end += view[end] == u'\\' ? 2 : 1;
            }
            out += view.mid(i, end + 1 - i);
            i = end + 1;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

// The program's sources (path from the source folder, text without comments), read once.
const std::map<QString, QString>& Sources() {
    static const std::map<QString, QString> sources = [] {
        std::map<QString, QString> read;
        QDirIterator it(QStringLiteral(VORL_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            read.emplace(path.mid(QStringLiteral(VORL_SOURCE_DIR).size() + 1),
                         WithoutComments(QString::fromUtf8(ReadFileBytes(path))));
        }
        return read;
    }();
    return sources;
}

// The keys the program asks for. It makes a key of the key-based texts only as "name"_key (a key cannot be
// made from a name at run time), so every key it can ask for is written so; keys kept in constants and tables
// are found where the constant or the table is written.
std::map<QString, QString> KeysUsedBySources() {
    std::map<QString, QString> used;
    const QRegularExpression pattern(QStringLiteral(R"re((?<!operator)"((?:[^"\\]|\\.)*)"_key\b)re"));
    for (const auto& [path, text] : Sources()) {
        for (auto m = pattern.globalMatch(text); m.hasNext();) {
            used.emplace(m.next().captured(1), path);
        }
    }
    return used;
}

// The numbers written as 1234_txt, or passed to GetLangText as a literal.
std::map<int, QString> TextNumbersUsedBySources() {
    std::map<int, QString> used;
    const QRegularExpression pattern(QStringLiteral(R"((?:\b(\d+)_txt\b)|(?:GetLangText\(\s*(\d+)\s*\)))"));
    QDirIterator it(QStringLiteral(VORL_SOURCE_DIR "/src"), {"*.cpp", "*.h"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QString text = QString::fromUtf8(f.readAll());
        for (auto m = pattern.globalMatch(text); m.hasNext();) {
            const auto match = m.next();
            const QString number = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
            used.emplace(number.toInt(), path.mid(QStringLiteral(VORL_SOURCE_DIR).size() + 1));
        }
    }
    return used;
}

} // namespace

TEST(LanguageFile, EveryTextNumberTheCodeUsesHasBothTexts) {
    const QString file = TempProgramFolder::SourceLanguageFile();
    ASSERT_TRUE(QFile::exists(file));
    for (const auto& [number, where] : TextNumbersUsedBySources()) {
        EXPECT_GT(number, 0);
        EXPECT_LT(number, 100000);
        for (int base : {100000, 200000}) {
            EXPECT_FALSE(ProfileFile::ReadString(file, "language", QString::number(base + number)).isEmpty())
                << "text " << number << " (used in " << where.toStdString() << ") lacks key "
                << base + number;
        }
    }
}

// The reader drops the blanks around an unquoted value, so a text that must begin or end with a blank (a word
// the code puts before a number, a unit put after one) is written in quotes.
TEST(LanguageFile, ATextThatBeginsOrEndsWithABlankIsQuotedSoItKeepsIt) {
    const QString file = TempProgramFolder::SourceLanguageFile();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    int quoted = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype eq = lines[i].indexOf(u'=');
        if (eq <= 0) {
            continue;
        }
        const QString key = lines[i].left(eq);
        const QString value = lines[i].mid(eq + 1);
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"')) {
            EXPECT_EQ(ProfileFile::ReadString(file, "language", key), value.mid(1, value.size() - 2))
                << "key " << key.toStdString();
            ++quoted;
            continue;
        }
        EXPECT_EQ(value, value.trimmed()) << "key " << key.toStdString() << " loses its blanks when read";
    }
    EXPECT_GT(quoted, 0);
}

TEST(LanguageFile, KeysAreUniqueAndEveryTextHasItsTwin) {
    QFile f(TempProgramFolder::SourceLanguageFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n');
    ASSERT_EQ(lines.value(0), "[language]");
    std::set<int> keys;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].isEmpty()) {
            continue;
        }
        const qsizetype eq = lines[i].indexOf(u'=');
        ASSERT_GT(eq, 0) << "line " << i + 1;
        const int key = lines[i].left(eq).toInt();
        EXPECT_TRUE((key > 100000 && key < 300000)) << "line " << i + 1;
        EXPECT_TRUE(keys.insert(key).second) << "key " << key << " appears twice";
        EXPECT_FALSE(lines[i].mid(eq + 1).trimmed().isEmpty()) << "key " << key << " has no text";
    }
    for (int key : keys) {
        const int twin = key < 200000 ? key + 100000 : key - 100000;
        EXPECT_TRUE(keys.count(twin)) << "key " << key << " has no twin " << twin;
    }
}

TEST(LanguageFile, EveryKeyTheCodeAsksForHasItsTextInBothShippedTextFiles) {
    const std::map<QString, QString> used = KeysUsedBySources();
    // The sweep sees the keys of tables and constants as well as those passed at once.
    EXPECT_GT(used.size(), 200u);
    for (const char* key : {"genset", "app_exit", "warnconv", "checkconffail", "warning", "pow8", "chnset16",
                            "testmode6", "send_freq.", "hv530", "downuboot1"}) {
        EXPECT_EQ(used.count(QLatin1String(key)), 1u) << key;
    }
    // Keys are looked up as the program looks them up, in the files as they are shipped.
    TempProgramFolder folder;
    for (const char* name : {"lang_info.ini", "lang_ch.txt", "lang_en.txt"}) {
        folder.WriteFile(
            QStringLiteral("language/") + QLatin1String(name),
            ReadFileBytes(QStringLiteral(VORL_SOURCE_DIR "/res/language/") + QLatin1String(name)));
    }
    for (const uint16_t language : {0, 1}) {
        SCOPED_TRACE(language == 0 ? "Chinese" : "English");
        ASSERT_EQ(LangStart(language).toStdString(), "");
        for (const auto& [key, where] : used) {
            QString text;
            const QByteArray name = key.toUtf8();
            EXPECT_TRUE(LangLookup(name.constData(), &text) && !text.trimmed().isEmpty())
                << "key \"" << name.constData() << "\" (asked for in " << where.toStdString()
                << ") has no text";
        }
    }
    LangFreeAll();
}

// The Chinese texts call the repeater by one word, the one most of them use (中继台), in the numbered file
// and in the key-based one alike.
TEST(LanguageFile, TheChineseTextsCallTheRepeaterByOneWord) {
    const QString numbered = QString::fromUtf8(ReadFileBytes(TempProgramFolder::SourceLanguageFile()));
    const QString keyed =
        QString::fromUtf8(ReadFileBytes(QStringLiteral(VORL_SOURCE_DIR "/res/language/lang_ch.txt")));
    const QString word = QStringLiteral("中继台");
    const QString other = QStringLiteral("中转台");
    EXPECT_GT(numbered.count(word), 10);
    EXPECT_GT(keyed.count(word), 5);
    for (const QString& text : {numbered, keyed}) {
        for (const QString& line : text.split(u'\n')) {
            EXPECT_FALSE(line.contains(other)) << line.toStdString();
        }
    }
}

// Only the tests make a key from a name; the program's sources never do.
TEST(LanguageFile, NoSourceMakesAKeyFromAName) {
    for (const auto& [path, text] : Sources()) {
        if (path != QLatin1String("src/common/LangKeyTexts.h")) {
            EXPECT_FALSE(text.contains(QLatin1String("LangKeyForTests")) ||
                         text.contains(QLatin1String("VORL_TEST_SOURCES")))
                << path.toStdString();
        }
    }
}
