#pragma once

#include <QString>

#include <array>

// The image files of the repeater's firmware loader: which kind a file name is, its version, whether its
// extension fits, and the choice of the newest file of each kind in a folder.
namespace LoaderImageScan {

enum Kind : int {
    kBootLoader = 0,
    kUboot = 1,
    kKernel = 2,
    kFpga = 3,
    kJffs2 = 4,
    kArmApp = 5,
    kDsp = 6,
    kConfig = 7,
    kTools = 8,
    kRestartScript = 9,
};
inline constexpr int kRowKinds = 9; // kinds with a row in the dialog (all but the restart script)

// The decimal value of the first n characters when each is a digit; -1 otherwise (or when n >= 260).
int ParseDigitGroup(const QString& text, int n);
// The version a file name carries by its kind's pattern; -1 when it does not fit.
int ParseImageVersion(int kind, const QString& name);
// The extension rule of the kind (exact case); false for a kind without a row.
bool IsImageExtensionValid(int kind, const QString& name);
// The kind whose prefix the name begins with (any case), -1 for none.
int KindOfName(const QString& name);
// For each row kind, the file name the folder offers (empty for none): the first name of a kind, replaced
// only by a later one of a higher version.
std::array<QString, kRowKinds> ScanFolder(const QString& folder);
// An application file whose extension is a number from 1 to 49 (its configuration is read back first).
bool IsNumberedArmApp(const QString& name);

} // namespace LoaderImageScan
