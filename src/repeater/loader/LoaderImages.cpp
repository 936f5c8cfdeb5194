/*
 * Ties the step numbers of a load to image rows through two separate tables, and checks names and
 * addresses by pattern. One table gives the image served at a step, the other the box that gates
 * it. A step can therefore have a gate and serve nothing, as step 32 does.
 */
#include "repeater/loader/LoaderImages.h"

#include <QRegularExpression>

int StepImageIndex(int step) {
    switch (step) {
    case 31:
        return IMG_KERNEL;
    case 34:
    case 55:
        return IMG_FPGA;
    case 37:
        return IMG_JFFS2;
    case 54:
        return IMG_ARM_APP;
    case 56:
        return IMG_DSP;
    case 57:
        return IMG_CONFIG;
    case 62:
        return IMG_TOOLS;
    case 66:
        return IMG_RESTART_SCRIPT;
    default:
        return -1;
    }
}

int StepGate(int step) {
    struct Gate {
        int gate;
        std::initializer_list<int> steps;
    };
    static const Gate kGates[] = {
        {IMG_BOOT_LOADER, {2}},     {IMG_UBOOT, {3}},
        {IMG_KERNEL, {31, 32, 33}}, {IMG_FPGA, {34, 35, 36}},
        {IMG_JFFS2, {37, 38, 39}},  {IMG_ARM_APP, {51, 54, 55, 58, 64, 65}},
        {IMG_DSP, {52, 56, 59}},    {IMG_CONFIG, {53, 57, 60}},
        {IMG_TOOLS, {61, 62, 63}},  {kEnvironmentGate, {24, 27, 29, 30}},
    };
    for (const Gate& gate : kGates) {
        for (int s : gate.steps) {
            if (s == step) {
                return gate.gate;
            }
        }
    }
    // Step 66 ends here too: it serves the restart script, but no box gates it.
    return -1;
}

bool IsConsoleFileName(const QString& name) {
    static const QRegularExpression kName(QStringLiteral("^[A-Za-z0-9._+-]{1,100}$"));
    // The pattern lets "-" stand anywhere, so a leading one needs its own check.
    return kName.match(name).hasMatch() && !name.startsWith(u'-');
}

bool IsDottedIpv4(const QString& text) {
    static const QRegularExpression kIp(
        QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
    const QRegularExpressionMatch match = kIp.match(text);
    if (!match.hasMatch()) {
        return false;
    }
    // The pattern admits up to 999, so 256 gets this far and is refused here. Groups count from 1
    // because group 0 is the whole match.
    for (int i = 1; i <= 4; ++i) {
        if (match.captured(i).toInt() > 255) {
            return false;
        }
    }
    return true;
}

bool IsMacText(const QString& text) {
    static const QRegularExpression kMac(QStringLiteral("^[0-9A-Fa-f]{2}(:[0-9A-Fa-f]{2}){5}$"));
    return kMac.match(text).hasMatch();
}
