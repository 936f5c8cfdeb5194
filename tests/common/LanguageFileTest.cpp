// Every language text number the program's code uses has its Chinese and its English text in the language
// file.
#include "platform/ProfileFile.h"

#include "support/TempProgramFolder.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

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
