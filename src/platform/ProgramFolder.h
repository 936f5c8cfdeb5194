#pragma once

#include <QString>

// The program folder is the folder that holds the executable: settings, language, marker, help and picture
// files live there, as they did beside the Windows program.
namespace ProgramFolder {

// The folder of the running executable, without a trailing '/'.
QString ExecutableFolder();

// The absolute path of the running executable (used to start the program again).
QString ExecutablePath();

} // namespace ProgramFolder
