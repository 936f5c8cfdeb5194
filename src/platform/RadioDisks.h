#pragma once

#include <QMutex>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Radios attached by USB show themselves as removable disks whose vendor text names the maker or its partner
// firm. The scan finds them under /sys/block and hands out the SCSI generic node of each (/dev/sgN), which
// the radio link opens.

struct UsbDiskRecord {
    QString vendor; // as the disk reports it without the field's blank padding, "(NULL)" when it reports none
    QString product;  // likewise
    QString revision; // likewise
    QString serial;   // likewise
    QString node;     // the SCSI generic device node of the disk, for example /dev/sg2
};

// Where the scan looks: the block devices of sysfs and the device folder. Tests point them at fake trees.
struct DiskScanRoots {
    QString sysBlock = QStringLiteral("/sys/block");
    QString dev = QStringLiteral("/dev");
};

// Whether a disk's vendor text names a radio. sysfs prints the 8-character INQUIRY vendor field padded with
// blanks and a line end ("BEXAMOR \n", "HALVIC  \n"): the line end and the trailing blanks are taken off; the
// rest, leading blanks included, must equal one of the two vendor names, whatever the case of its letters.
bool IsRadioVendor(const QString& vendorText);

// The radio disks of the system in the order of their block device names (sda, sdb, ..., sdaa): removable
// disks of a radio vendor that have a SCSI generic node. At most kMaxRadioDisks.
inline constexpr int kMaxRadioDisks = 31;
std::vector<UsbDiskRecord> ScanUsbDisks(const DiskScanRoots& roots);

// ---- The radio-disk list the program shares, guarded by g_csDeviceList ----
extern QMutex g_csDeviceList;
extern uint8_t g_bUsbDeviceFound;  // 1 when the last scan found a radio
extern QString g_strUsbDiskPath;   // the first radio's device path, empty when none is attached
extern QStringList g_UsbDiskPaths; // the device paths of all radios found, in table order
extern uint8_t g_nUsbDiskCount;    // how many were found
