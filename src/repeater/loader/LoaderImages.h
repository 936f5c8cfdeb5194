#pragma once

#include <QString>

#include <array>

// The loader's image rows, in the order of the dialog's rows; IMG_RESTART_SCRIPT has no row (it is
// "apprestart.sh" in the program's folder) and entry 10 is never used.
enum LoaderImageKind : int {
    IMG_BOOT_LOADER = 0,
    IMG_UBOOT = 1,
    IMG_KERNEL = 2,
    IMG_FPGA = 3,
    IMG_JFFS2 = 4,
    IMG_ARM_APP = 5,
    IMG_DSP = 6,
    IMG_CONFIG = 7,
    IMG_TOOLS = 8,
    IMG_RESTART_SCRIPT = 9,
    IMG_COUNT = 11,
};

// One image as a load uses it: the name the repeater asks for, the file on this PC and whether its row's box
// is ticked.
struct LoaderImage {
    QString fileName;
    QString fullPath;
    bool ticked = false;
};

// What a load is started with: the images, the environment box and the addresses as dotted text, the MAC
// address as six hexadecimal pairs joined with ":".
struct LoaderSetup {
    std::array<LoaderImage, IMG_COUNT> images;
    bool environment = true;
    QString repeaterIp;
    QString gatewayIp;
    QString maskIp;
    QString serverIp;
    QString macText;
};

// The image the TFTP server serves at a step, -1 when the step serves none.
int StepImageIndex(int step);
// The image row whose box gates a step, -1 for steps that always run; the environment box is
// kEnvironmentGate.
inline constexpr int kEnvironmentGate = 100;
int StepGate(int step);
// A file name that may be put into a console command: [A-Za-z0-9._+-]{1,100}, not starting with "-".
bool IsConsoleFileName(const QString& name);
// Dotted IPv4 text, four numbers 0..255.
bool IsDottedIpv4(const QString& text);
// Six pairs of hexadecimal digits joined with ":".
bool IsMacText(const QString& text);
