/*
 * Builds the messages shown when the numbered language file fails, using words compiled into the
 * program because the file cannot supply them. Problem has Reason check that the file can be read,
 * is not too large and yields one known text; the first check that fails gives the reason line.
 * Incomplete goes on only when those checks pass, then compares the text numbers stored for the
 * two languages. Told puts both messages together, and g_nLangTextBase decides the language of the
 * words as well as which keys count as chosen.
 */
#include "common/LanguageFileWords.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "platform/ProfileFile.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

namespace LanguageFileWords {

namespace {

// Each value is the index of a row in kWords, so a new entry must take the same position in both.
enum Entry {
    kMessage,
    kFile,
    kMissing,
    kNoPermission,
    kNameTooLong,
    kFolder,
    kNotRegular,
    kLinkLoop,
    kSystemReported,
    kTooLarge,
    kNoTexts,
    kNoWords,
    kIncomplete,
    kLacksTexts,
};

constexpr struct {
    const char16_t* chinese;
    const char16_t* english;
} kWords[] = {
    {u"程序的语言文件无法使用，因此程序的窗口和消息没有文字。请重新安装程序以恢复该文件。",
     u"The program's language file cannot be used, so its windows and messages have no words. Install the "
     u"program again to bring the file back."},
    {u"文件：%1", u"File: %1"},
    {u"原因：文件不存在。", u"Reason: the file does not exist."},
    {u"原因：没有权限，当前用户不能读取该文件或进入其路径上的文件夹。",
     u"Reason: permission denied; this user may not read the file or enter a folder on its path."},
    {u"原因：文件名或路径太长。", u"Reason: the file name or its path is too long."},
    {u"原因：该位置是一个文件夹，不是文件。", u"Reason: a folder stands where the file should be."},
    {u"原因：它不是普通文件，而是设备、管道或套接字。",
     u"Reason: it is not a regular file but a device, a pipe or a socket."},
    {u"原因：其符号链接构成循环，或经过的链接多于系统所能跟随的层数。",
     u"Reason: its symbolic links lead round in a circle, or through more links than the system follows."},
    {u"原因：系统报告“%1”。", u"Reason: the system reported \"%1\"."},
    {u"原因：文件太大：它有 %1 字节，而最多只能接受 %2 字节。",
     u"Reason: the file is too large: it holds %1 bytes, and at most %2 are taken."},
    {u"原因：其中没有所选语言的文字。", u"Reason: it holds no texts of the chosen language."},
    {u"（此消息没有文字：程序的语言文件无法使用。）",
     u"(This message has no words: the program's language file cannot be used.)"},
    {u"程序的语言文件缺少所选语言的部分文字，因此程序的部分窗口和消息没有文字。请重新安装程序以恢复该文件。",
     u"The program's language file lacks some of its texts in the chosen language, so some of its "
     u"windows and messages have no words. Install the program again to bring the file back."},
    {u"原因：该文件中另一种语言共有 %2 条文字，所选语言缺少其中 %1 条（第一条：编号 %3）。",
     u"Reason: it lacks %1 of the %2 texts it holds in the other language (the first: number %3)."},
};

// The failures that have fixed words; a reason without a row here is reported with the system's
// own text.
constexpr struct {
    RegularFile::Unreadable reason;
    Entry words;
} kReasons[] = {
    {RegularFile::Unreadable::Missing, kMissing},
    {RegularFile::Unreadable::NoPermission, kNoPermission},
    {RegularFile::Unreadable::NameTooLong, kNameTooLong},
    {RegularFile::Unreadable::Folder, kFolder},
    {RegularFile::Unreadable::NotRegular, kNotRegular},
    {RegularFile::Unreadable::LinkLoop, kLinkLoop},
};

// Text numbers lie below this; a text's key is its number plus the base of its language.
constexpr int kTextNumbers = 100000;

// The caption of OK buttons: a file without it holds no texts of the language.
constexpr int kProbeText = 90008_txt;

QString Words(Entry entry) {
    // Any base other than the English one gives the Chinese words.
    return QString::fromUtf16(g_nLangTextBase == kLangBaseEnglish ? kWords[entry].english
                                                                  : kWords[entry].chinese);
}

// Why the file cannot serve, as a reason line; empty when it serves.
QString Reason(const QString& path) {
    const RegularFile::Unreadability why = RegularFile::WhyUnreadable(path);
    if (why.reason != RegularFile::Unreadable::None) {
        for (const auto& reason : kReasons) {
            if (reason.reason == why.reason) {
                return Words(reason.words);
            }
        }
        return Words(kSystemReported).arg(why.systemText);
    }
    // The size is tested only once the file is known to be readable; a file of exactly the limit
    // still passes.
    if (const qint64 size = QFileInfo(path).size(); size > ProfileFile::kMaxFileBytes) {
        return Words(kTooLarge).arg(size).arg(ProfileFile::kMaxFileBytes);
    }
    // A text made only of blanks counts as none.
    return CBase::GetLangText(kProbeText).trimmed().isEmpty() ? Words(kNoTexts) : QString();
}

// What the user is told: the message's words, the file and the reason.
QString Told(Entry message, const QString& path, const QString& reason) {
    // The path is filled in before the parts are joined, so a percent sign in it cannot be taken
    // for a placeholder of another part.
    return Words(message) + u'\n' + Words(kFile).arg(QDir::toNativeSeparators(path)) + u'\n' + reason;
}

} // namespace

QString Problem() {
    const QString path = CBase::LanguageFilePath();
    const QString reason = Reason(path);
    return reason.isEmpty() ? QString() : Told(kMessage, path, reason);
}

QString Incomplete() {
    const QString path = CBase::LanguageFilePath();
    // Problem already reports a file that cannot serve, so the two functions do not both complain
    // about it.
    if (!Reason(path).isEmpty()) {
        return {};
    }
    // The numbers of the chosen language against those of the other.
    const int otherBase = g_nLangTextBase == kLangBaseEnglish ? kLangBaseChinese : kLangBaseEnglish;
    std::set<int> chosen;
    std::set<int> other;
    for (const QString& key : ProfileFile::ReadKeys(path, QStringLiteral("language"))) {
        bool number = false;
        const int n = key.toInt(&number);
        // Taking off the base makes the languages comparable: the key base + 90008 becomes 90008
        // in either set. Keys that are not numbers or lie outside both ranges are ignored.
        if (number && n >= g_nLangTextBase && n < g_nLangTextBase + kTextNumbers) {
            chosen.insert(n - g_nLangTextBase);
        } else if (number && n >= otherBase && n < otherBase + kTextNumbers) {
            other.insert(n - otherBase);
        }
    }
    std::vector<int> lacking;
    // Both sets iterate in ascending order, which set_difference requires. With other {1, 2, 5}
    // and chosen {1, 5}, lacking becomes {2}, and its front is the lowest missing number.
    std::set_difference(other.begin(), other.end(), chosen.begin(), chosen.end(),
                        std::back_inserter(lacking));
    if (lacking.empty()) {
        return {};
    }
    return Told(kIncomplete, path,
                Words(kLacksTexts).arg(lacking.size()).arg(other.size()).arg(lacking.front()));
}

QString NoWords() {
    return Words(kNoWords);
}

} // namespace LanguageFileWords
