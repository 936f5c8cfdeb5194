/*
 * Recognises firmware image files by their names and picks one file of each kind from a folder.
 * ScanFolder puts every listed name through KindOfName and IsImageExtensionValid, then ranks
 * candidates by ParseImageVersion, whose fixed patterns read their digits with ParseDigitGroup.
 * Prefixes match in any case while extensions must match exactly. A number that cannot be read is
 * -1, which ranks below every real version.
 */
#include "repeater/dialogs/LoaderImageScan.h"

#include <QDir>
#include <QFileInfo>

namespace LoaderImageScan {

namespace {

struct KindRow {
    const char* prefix;
    const char* extension; // nullptr: the kind's own rule
};

// Indexed by Kind, so the rows must keep the enum's order. No prefix here begins another one, so
// at most one row fits a name.
constexpr KindRow kKinds[kRowKinds] = {
    {"ubl_R", "bin"},  {"u-boot_R", "bin"},    {"Linux_uImage_R", nullptr},
    {"fpga_R", "rbf"}, {"jffs2_R", "img"},     {"arm_app_R", nullptr},
    {"dsp_R", "out"},  {"chcu_config", "ini"}, {"tools.tar.gz", "gz"},
};

// The text after the last "." unless that "." is the first character.
QString Extension(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.mid(dot + 1) : QString();
}

// Empty text counts as all digits, so a kernel or application name without an extension passes
// IsImageExtensionValid.
bool AllDigits(const QString& text) {
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return false;
        }
    }
    return true;
}

// "prefix" + 3 digits + 4 characters: the 3 digits.
int ThreeDigitVersion(const QString& name, const char* prefix) {
    const QString p = QLatin1String(prefix);
    // The 7 is 3 digits plus 4 characters such as ".bin": "ubl_R012.bin" has 5 + 7 = 12 characters
    // and gives 12.
    if (name.size() != p.size() + 7 || !name.startsWith(p, Qt::CaseInsensitive)) {
        return -1;
    }
    return ParseDigitGroup(name.mid(p.size()), 3);
}

// Digit A at a, three digits B at b: A x 1000 + B, for a name of the given length.
int MajorMinorVersion(const QString& name, const char* prefix, int length, int a, int b) {
    // For "arm_app_R1.00.005" the length is 17, a = 9 reads 1 and b = 14 reads 005, giving 1005.
    // The characters between the two groups are not looked at.
    if (name.size() != length || !name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive)) {
        return -1;
    }
    const int major = ParseDigitGroup(name.mid(a), 1);
    const int minor = ParseDigitGroup(name.mid(b), 3);
    return major < 0 || minor < 0 ? -1 : major * 1000 + minor;
}

} // namespace

int ParseDigitGroup(const QString& text, int n) {
    if (n < 0 || n >= 260 || text.size() < n) {
        return -1;
    }
    int value = 0;
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return -1;
        }
        // The callers here ask for at most 3 digits; a group of 10 could exceed an int.
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

int ParseImageVersion(int kind, const QString& name) {
    switch (kind) {
    case kBootLoader:
        return ThreeDigitVersion(name, "ubl_R");
    case kUboot:
        return ThreeDigitVersion(name, "u-boot_R");
    case kKernel: {
        if (name.size() != 20 || !name.startsWith(QLatin1String("Linux_uImage_R"), Qt::CaseInsensitive)) {
            return -1;
        }
        const int a = ParseDigitGroup(name.mid(14), 1);
        const int b = ParseDigitGroup(name.mid(16), 1);
        if (a < 0 || b < 0) {
            return -1;
        }
        // "Linux_uImage_R1.0.03" gives (10 * 1 + 0) * 100 = 1000, then adds 03 for 1003. Below
        // 1000 the last two characters are not read, so "0.9.03" gives 900.
        int version = (10 * a + b) * 100;
        if (version >= 1000) {
            const int c = ParseDigitGroup(name.mid(18), 2);
            if (c < 0) {
                return -1;
            }
            version += c;
        }
        return version;
    }
    case kFpga:
        return MajorMinorVersion(name, "fpga_R", 18, 6, 11);
    case kJffs2:
        return MajorMinorVersion(name, "jffs2_R", 19, 7, 12);
    case kArmApp:
        return MajorMinorVersion(name, "arm_app_R", 17, 9, 14);
    case kDsp:
        return MajorMinorVersion(name, "dsp_R", 17, 5, 10);
    // This prefix is longer than the one in kKinds, so "chcu_config.ini" is still a configuration
    // file but has version -1.
    case kConfig:
        return ThreeDigitVersion(name, "chcu_config_R");
    default:
        return -1;
    }
}

bool IsImageExtensionValid(int kind, const QString& name) {
    if (kind < 0 || kind >= kRowKinds) {
        return false;
    }
    const QString extension = Extension(name);
    if (kind == kKernel || kind == kArmApp) {
        // Versioned names end in digits after their last "." (Linux_uImage_R1.0.03, arm_app_R1.00.005).
        return AllDigits(extension);
    }
    return extension == QLatin1String(kKinds[kind].extension);
}

int KindOfName(const QString& name) {
    for (int kind = 0; kind < kRowKinds; ++kind) {
        if (name.startsWith(QLatin1String(kKinds[kind].prefix), Qt::CaseInsensitive)) {
            return kind;
        }
    }
    return -1;
}

std::array<QString, kRowKinds> ScanFolder(const QString& folder) {
    std::array<QString, kRowKinds> taken;
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name)) {
        const QString name = entry.fileName();
        const int kind = KindOfName(name);
        if (kind < 0 || !IsImageExtensionValid(kind, name)) {
            continue;
        }
        // On equal versions the first name in sort order stays, as it does among names that all
        // give -1.
        if (taken[kind].isEmpty() || ParseImageVersion(kind, taken[kind]) < ParseImageVersion(kind, name)) {
            taken[kind] = name;
        }
    }
    return taken;
}

bool IsNumberedArmApp(const QString& name) {
    const QString extension = Extension(name);
    if (extension.isEmpty()) {
        return false;
    }
    // A decimal number at the start of the extension.
    qsizetype digits = 0;
    // Nine digits at most keep toInt within an int. "005" gives 5 and passes, "050" gives 50 and
    // does not.
    while (digits < extension.size() && extension[digits].isDigit() && digits < 9) {
        ++digits;
    }
    if (digits == 0) {
        return false;
    }
    const int value = extension.left(digits).toInt();
    return value >= 1 && value <= 49;
}

} // namespace LoaderImageScan
