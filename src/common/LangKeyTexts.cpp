#include "common/LangKeyTexts.h"

#include "common/Globals.h"
#include "common/IniLib.h"

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <mutex>

const LangMenuKey LangMenuKeyTable[] = {
    {33735, "usenet"},
    {1, "useusb"},
    {2, "root"},
    {3, "genset"},
    {4, "netset"},
    {5, "opset"},
    {6, "analogset"},
    {7, "2toneset"},
    {8, "5toneset"},
    {9, "ctcss"},
    {10, "chnset"},
    {11, "mdc1200"},
    {12, "file"},
    {13, "model"},
    {14, "edit"},
    {15, "program"},
    {16, "setting"},
    {17, "window"},
    {18, "help"},
    {22, "view"},
    {57600, "file_new"},
    {57601, "file_open"},
    {57603, "file_save"},
    {57604, "file_saveas"},
    {32814, "print_view"},
    {57607, "print"},
    {32975, "import"},
    {32976, "export"},
    {19, "clone"},
    {32977, "copy"},
    {32978, "paste"},
    {57665, "app_exit"},
    {32889, "radio_model"},
    {33840, "genset"},
    {33841, "netset"},
    {32774, "chnset"},
    {33851, "fanctrl"},
    {32775, "readdata"},
    {32776, "writedata"},
    {32872, "test_frequency"},
    {32895, "program_load"},
    {32777, "test_mode"},
    {1420, "tune_data"},
    {32772, "english_version"},
    {32773, "chinese_version"},
    {32828, "list_window"},
    {57650, "cascade"},
    {57651, "horizontal"},
    {57649, "arrange"},
    {32778, "close_all_window"},
    {32781, "help_contents"},
    {57664, "app_about"},
    {20, "option"},
    {21, "language"},
    {23, "toolbar"},
    {24, "statusbar"},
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

} // namespace

void LangInitList() {
    std::lock_guard lock(g_langLock);
    if (g_pLangList) {
        CfgFree(g_pLangList.get());
    }
    g_pLangList = CfgLoad(ListPath());
    CfgSetDefaultA(g_pLangList.get(), "LANGUAGE1", "lang", "中文", CFG_STRING);
    CfgSetDefaultA(g_pLangList.get(), "LANGUAGE1", "file", "./language/lang_ch.txt", CFG_STRING);
    CfgSetDefaultA(g_pLangList.get(), "LANGUAGE2", "lang", "English", CFG_STRING);
    CfgSetDefaultA(g_pLangList.get(), "LANGUAGE2", "file", "./language/lang_en.txt", CFG_STRING);
}

bool LangSelect(uint16_t index) {
    std::lock_guard lock(g_langLock);
    if (!CfgFileExists(ListPath())) {
        return false;
    }
    if (!g_pLangList) {
        LangInitList();
    }
    const int count = CfgCountSections(g_pLangList.get());
    if (count == 0) {
        return false;
    }
    const int section = index < count ? index : 0;
    QString named;
    CfgGetValueAtA(g_pLangList.get(), section, "file", &named, CFG_STRING);
    const QString path = ResolveTextFile(named);
    if (path.isEmpty()) {
        return false;
    }
    if (g_pLangTexts) {
        CfgFree(g_pLangTexts.get());
    }
    g_pLangTexts = CfgLoad(path);
    return CfgCountSections(g_pLangTexts.get()) > 0;
}

bool LangLookup(const char* key, QString* text) {
    std::lock_guard lock(g_langLock);
    if (!g_pLangTexts || !text || !key) {
        return false;
    }
    const QString name = QString::fromUtf8(key).left(31);
    return CfgGetValueW(g_pLangTexts.get(), kTextSection, name, text, CFG_STRING) >= 0;
}

QString LangText(const char* key) {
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
            if (CfgGetValueA(g_pLangTexts.get(), "SECTION_LANG", row.key, &value, CFG_STRING) < 0 ||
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
