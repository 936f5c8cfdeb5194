#include "platform/RadioDisks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

QMutex g_csDeviceList;
uint8_t g_bUsbDeviceFound = 0;
QString g_strUsbDiskPath;
QStringList g_UsbDiskPaths;
uint8_t g_nUsbDiskCount = 0;

namespace {

const QString kNull = QStringLiteral("(NULL)");

// A sysfs attribute as its text, without the line end sysfs adds unless raw; null when the file is missing.
QString ReadAttribute(const QString& path, bool raw = false) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return QString();
    }
    QString text = QString::fromLocal8Bit(file.read(256));
    if (!raw && text.endsWith(u'\n')) {
        text.chop(1);
    }
    return text.isNull() ? QStringLiteral("") : text;
}

QString OrNull(const QString& text) {
    return text.isNull() ? kNull : text;
}

// A SCSI INQUIRY text field (vendor 8, model 16, revision 4 characters) as sysfs prints it: the field padded
// with blanks to its width, then a line end. Takes off the line end and the padding; a null text stays null.
QString WithoutFieldPadding(QString text) {
    if (text.isNull()) {
        return text;
    }
    if (text.endsWith(u'\n')) {
        text.chop(1);
    }
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ') {
        --end;
    }
    return text.left(end);
}

// The serial number of a disk: the first "serial" attribute of the device or of a device above it (the USB
// device holds it).
QString FindSerial(const QString& devicePath) {
    QDir dir(QFileInfo(devicePath).canonicalFilePath());
    for (int depth = 0; depth < 8 && !dir.isRoot(); ++depth) {
        const QString serial = ReadAttribute(dir.filePath(QStringLiteral("serial")));
        if (!serial.isNull()) {
            return serial;
        }
        if (!dir.cdUp()) {
            break;
        }
    }
    return QString();
}

// Block device names in the order of the drive letters they stand for: shorter names first (sdz before sdaa).
bool DiskNameLess(const QString& a, const QString& b) {
    return a.size() != b.size() ? a.size() < b.size() : a < b;
}

} // namespace

bool IsRadioVendor(const QString& vendorText) {
    const QString text = WithoutFieldPadding(vendorText).toUpper();
    return text == QLatin1String("BEXAMOR") || text == QLatin1String("HALVIC");
}

std::vector<UsbDiskRecord> ScanUsbDisks(const DiskScanRoots& roots) {
    std::vector<UsbDiskRecord> found;
    QStringList names = QDir(roots.sysBlock).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    std::sort(names.begin(), names.end(), DiskNameLess);
    for (const QString& name : names) {
        if (static_cast<int>(found.size()) >= kMaxRadioDisks) {
            break;
        }
        const QString block = roots.sysBlock + u'/' + name;
        if (ReadAttribute(block + QStringLiteral("/removable")) != QLatin1String("1")) {
            continue;
        }
        const QString device = block + QStringLiteral("/device");
        const QString vendor = ReadAttribute(device + QStringLiteral("/vendor"), true);
        if (!IsRadioVendor(OrNull(vendor))) {
            continue;
        }
        // The disk's SCSI generic node: the radio link talks to it with SG_IO.
        const QStringList generic =
            QDir(device + QStringLiteral("/scsi_generic")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        if (generic.isEmpty()) {
            continue;
        }
        UsbDiskRecord record;
        record.vendor = OrNull(WithoutFieldPadding(vendor));
        record.product = OrNull(WithoutFieldPadding(ReadAttribute(device + QStringLiteral("/model"), true)));
        record.revision = OrNull(WithoutFieldPadding(ReadAttribute(device + QStringLiteral("/rev"), true)));
        record.serial = OrNull(FindSerial(device));
        record.node = roots.dev + u'/' + generic.front();
        found.push_back(record);
    }
    return found;
}
