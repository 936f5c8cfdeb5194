#include "common/LangKeyTexts.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "common/IniLib.h"
#include "common/WriteFailureText.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

const LangMenuKey LangMenuKeyTable[] = {
    {33735, "usenet"_key},
    {1, "useusb"_key},
    {2, "root"_key},
    {3, "genset"_key},
    {4, "netset"_key},
    {5, "opset"_key},
    {6, "analogset"_key},
    {7, "2toneset"_key},
    {8, "5toneset"_key},
    {9, "ctcss"_key},
    {10, "chnset"_key},
    {11, "mdc1200"_key},
    {12, "file"_key},
    {13, "model"_key},
    {14, "edit"_key},
    {15, "program"_key},
    {16, "setting"_key},
    {17, "window"_key},
    {18, "help"_key},
    {22, "view"_key},
    {57600, "file_new"_key},
    {57601, "file_open"_key},
    {57603, "file_save"_key},
    {57604, "file_saveas"_key},
    {32814, "print_view"_key},
    {57607, "print"_key},
    {32975, "import"_key},
    {32976, "export"_key},
    {19, "clone"_key},
    {32977, "copy"_key},
    {32978, "paste"_key},
    {57665, "app_exit"_key},
    {32889, "radio_model"_key},
    {33840, "genset"_key},
    {33841, "netset"_key},
    {32774, "chnset"_key},
    {33851, "fanctrl"_key},
    {32775, "readdata"_key},
    {32776, "writedata"_key},
    {32872, "test_frequency"_key},
    {32895, "program_load"_key},
    {32777, "test_mode"_key},
    {1420, "tune_data"_key},
    {32772, "english_version"_key},
    {32773, "chinese_version"_key},
    {32828, "list_window"_key},
    {57650, "cascade"_key},
    {57651, "horizontal"_key},
    {57649, "arrange"_key},
    {32778, "close_all_window"_key},
    {32781, "help_contents"_key},
    {57664, "app_about"_key},
    {20, "option"_key},
    {21, "language"_key},
    {23, "toolbar"_key},
    {24, "statusbar"_key},
};
const int LangMenuKeyCount = static_cast<int>(std::size(LangMenuKeyTable));

namespace {

const QString kTextSection = QStringLiteral("SECTION_LANG");

std::recursive_mutex g_langLock;
std::unique_ptr<CfgFile> g_pLangList;
std::unique_ptr<CfgFile> g_pLangTexts;

QString LanguageFolder() {
    return g_strAppDir + QStringLiteral("/language");
}

QString ListPath() {
    return LanguageFolder() + QStringLiteral("/lang_info.ini");
}

// A text file named by the list, resolved against the program folder. Only files inside the language folder
// are accepted: a list entry can never make the program read a file elsewhere.
QString ResolveTextFile(const QString& named) {
    if (named.isEmpty()) {
        return {};
    }
    const QString candidate = QDir::isAbsolutePath(named) ? named : QDir(g_strAppDir).filePath(named);
    const QString real = QFileInfo(candidate).canonicalFilePath();
    const QString folder = QFileInfo(LanguageFolder()).canonicalFilePath();
    if (real.isEmpty() || folder.isEmpty() || !real.startsWith(folder + u'/') || !QFileInfo(real).isFile()) {
        return {};
    }
    return real;
}

// The built-in list: each language's section, display name and text file.
constexpr struct {
    const char* section;
    const char* name;
    const char* file;
} kBuiltInLanguages[] = {
    {"LANGUAGE1", "中文", "./language/lang_ch.txt"},
    {"LANGUAGE2", "English", "./language/lang_en.txt"},
};

// Adds the built-in languages the list lacks (in memory only).
void SupplyBuiltInLanguages(CfgFile* list) {
    for (const auto& language : kBuiltInLanguages) {
        CfgSetDefaultA(list, language.section, "lang", language.name, CFG_STRING);
        CfgSetDefaultA(list, language.section, "file", language.file, CFG_STRING);
    }
}

// The section of the list a language's index selects: the first when the index is not below their number.
int SectionOf(const CfgFile* list, uint16_t index) {
    return index < CfgCountSections(list) ? index : 0;
}

// The text file the list names for a language (as the list names it).
QString NamedTextFile(const CfgFile* list, uint16_t index) {
    QString named;
    CfgGetValueAtA(list, SectionOf(list, index), "file", &named, CFG_STRING);
    return named;
}

bool HoldsTexts(const CfgFile* texts) {
    return texts && std::any_of(texts->sections.begin(), texts->sections.end(),
                                [](const CfgSection& section) { return section.name == kTextSection; });
}

// Why the list file cannot serve as the list: the message for the user, empty when it can. A list is a file
// that can be read and names the text file of at least one language.
QString ListProblem(const CfgFile* list) {
    if (list->state == 0) {
        return ReadFailureMessage(99131_txt, ListPath(), kCfgMaxFileBytes);
    }
    if (QFileInfo(ListPath()).size() == 0) {
        return ContentFailureMessage(99131_txt, ListPath(), 98957_txt);
    }
    const bool namesFiles =
        std::any_of(list->sections.begin(), list->sections.end(), [](const CfgSection& s) {
            return std::any_of(s.keys.begin(), s.keys.end(),
                               [](const CfgKey& key) { return key.name == "file"; });
        });
    return namesFiles ? QString() : ContentFailureMessage(99131_txt, ListPath(), 99132_txt);
}

// The file a list entry names, as an absolute path (not resolved).
QString NamedPath(const QString& named) {
    return QDir::cleanPath(QDir::isAbsolutePath(named) ? named : QDir(g_strAppDir).filePath(named));
}

// Why the text file a list names cannot serve, for the user, under the message's own text (the list's fault
// when it names none).
QString TextFileProblem(int messageText, const QString& named) {
    if (named.isEmpty()) {
        return ContentFailureMessage(99131_txt, ListPath(), 99132_txt);
    }
    const QString path = NamedPath(named);
    if (!ReadFailureReason(path).isEmpty()) {
        return ReadFailureMessage(messageText, path);
    }
    if (ResolveTextFile(named).isEmpty()) {
        return ContentFailureMessage(messageText, path, 99135_txt);
    }
    const qint64 size = QFileInfo(path).size();
    if (size > kCfgMaxFileBytes) {
        return ContentFailureMessage(messageText, path, TooLargeReason(size, kCfgMaxFileBytes));
    }
    return ContentFailureMessage(messageText, path, size == 0 ? 98957_txt : 99134_txt);
}

// The keys of the texts a text file holds (a key with an empty text holds none), in lower case.
std::set<QString> TextKeys(const CfgFile& texts) {
    std::set<QString> keys;
    for (const CfgSection& section : texts.sections) {
        if (section.name == kTextSection) {
            for (const CfgKey& key : section.keys) {
                if (!key.name.isEmpty() && !key.value.trimmed().isEmpty()) {
                    keys.insert(key.name.toLower());
                }
            }
        }
    }
    return keys;
}

// Why the text file that gives the texts lacks some: it lacks texts the program's own text files (the other
// ones that serve) hold; empty when it lacks none.
QString GapsProblem() {
    const QString loaded = g_pLangTexts->fileName;
    const std::set<QString> held = TextKeys(*g_pLangTexts);
    std::set<QString> wanted;
    for (const auto& language : kBuiltInLanguages) {
        const QString path = ResolveTextFile(QString::fromUtf8(language.file));
        if (path.isEmpty() || path == loaded) {
            continue;
        }
        if (const std::unique_ptr<CfgFile> own = CfgLoad(path); HoldsTexts(own.get())) {
            const std::set<QString> keys = TextKeys(*own);
            wanted.insert(keys.begin(), keys.end());
        }
    }
    std::vector<QString> lacking;
    std::set_difference(wanted.begin(), wanted.end(), held.begin(), held.end(), std::back_inserter(lacking));
    if (lacking.empty()) {
        return {};
    }
    return ContentFailureMessage(
        99176_txt, loaded,
        CBase::GetLangText(99177_txt).arg(lacking.size()).arg(wanted.size()).arg(lacking.front()));
}

// Loads the texts of the file a list names; true when they hold the texts' section.
bool LoadTexts(const QString& named) {
    const QString path = ResolveTextFile(named);
    if (path.isEmpty()) {
        return false;
    }
    auto texts = CfgLoad(path);
    if (!HoldsTexts(texts.get())) {
        return false;
    }
    g_pLangTexts = std::move(texts);
    return true;
}

} // namespace

void LangInitList() {
    std::lock_guard lock(g_langLock);
    if (g_pLangList) {
        CfgFree(g_pLangList.get());
    }
    g_pLangList = CfgLoad(ListPath());
    SupplyBuiltInLanguages(g_pLangList.get());
}

QString LangStart(uint16_t index) {
    std::lock_guard lock(g_langLock);
    g_pLangTexts.reset();
    g_pLangList = CfgLoad(ListPath());
    QStringList told;
    if (const QString problem = ListProblem(g_pLangList.get()); !problem.isEmpty()) {
        told << problem;
        g_pLangList = CfgCreateFromText(ListPath(), QString());
    }
    SupplyBuiltInLanguages(g_pLangList.get());
    const QString named = NamedTextFile(g_pLangList.get(), index);
    if (!LoadTexts(named)) {
        const QString builtIn = QString::fromUtf8(
            kBuiltInLanguages[std::min<size_t>(SectionOf(g_pLangList.get(), index), 1)].file);
        const bool another = NamedPath(builtIn) != NamedPath(named);
        if (another && LoadTexts(builtIn)) {
            told << TextFileProblem(99133_txt, named);
        } else {
            // Nothing took the place of the file: the texts are missing.
            told << TextFileProblem(99138_txt, named);
            if (another) {
                told << TextFileProblem(99138_txt, builtIn);
            }
        }
    }
    if (g_pLangTexts) {
        if (const QString gaps = GapsProblem(); !gaps.isEmpty()) {
            told << gaps;
        }
    }
    return told.join(QStringLiteral("\n\n"));
}

QStringList LangFiles() {
    std::lock_guard lock(g_langLock);
    QStringList files{ListPath()};
    const auto add = [&files](const QString& named) {
        if (!named.isEmpty()) {
            files << NamedPath(named);
        }
    };
    for (int i = 0; g_pLangList && i < CfgCountSections(g_pLangList.get()); ++i) {
        add(NamedTextFile(g_pLangList.get(), static_cast<uint16_t>(i)));
    }
    for (const auto& language : kBuiltInLanguages) {
        add(QString::fromUtf8(language.file));
    }
    files.removeDuplicates();
    return files;
}

bool LangSelect(uint16_t index) {
    std::lock_guard lock(g_langLock);
    if (!CfgFileExists(ListPath())) {
        return false;
    }
    if (!g_pLangList) {
        LangInitList();
    }
    if (CfgCountSections(g_pLangList.get()) == 0) {
        return false;
    }
    const QString path = ResolveTextFile(NamedTextFile(g_pLangList.get(), index));
    if (path.isEmpty()) {
        return false;
    }
    if (g_pLangTexts) {
        CfgFree(g_pLangTexts.get());
    }
    g_pLangTexts = CfgLoad(path);
    return CfgCountSections(g_pLangTexts.get()) > 0;
}

bool LangLookup(LangKey key, QString* text) {
    std::lock_guard lock(g_langLock);
    if (!g_pLangTexts || !text || !key) {
        return false;
    }
    const QString name = QString::fromUtf8(key.Name()).left(31);
    return CfgGetValueW(g_pLangTexts.get(), kTextSection, name, text, CFG_STRING) >= 0;
}

QString LangText(LangKey key) {
    QString text;
    if (!LangLookup(key, &text)) {
        return {};
    }
    return text;
}

bool LangGetMenuText(int number, QString* text) {
    std::lock_guard lock(g_langLock);
    if (!g_pLangTexts || !text) {
        return false;
    }
    for (const LangMenuKey& row : LangMenuKeyTable) {
        if (row.number == number) {
            QString value;
            if (CfgGetValueA(g_pLangTexts.get(), "SECTION_LANG", row.key.Name(), &value, CFG_STRING) < 0 ||
                value.isEmpty()) {
                return false;
            }
            *text = value;
            return true;
        }
    }
    return false;
}

int LangGetName(int index, QString* text) {
    std::lock_guard lock(g_langLock);
    if (!g_pLangList || !text || index < 0 || index >= CfgCountSections(g_pLangList.get())) {
        return 0;
    }
    // The list names a language under "SECTION_LANG"; the built-in defaults use "lang". Both are accepted.
    const int length = CfgGetValueAtW(g_pLangList.get(), index, kTextSection, text, CFG_STRING);
    if (length != kCfgNotFoundAt) {
        return length;
    }
    return CfgGetValueAtA(g_pLangList.get(), index, "lang", text, CFG_STRING);
}

int LangGetCount() {
    std::lock_guard lock(g_langLock);
    return CfgCountSections(g_pLangList.get());
}

void LangFreeAll() {
    std::lock_guard lock(g_langLock);
    g_pLangList.reset();
    g_pLangTexts.reset();
}
