#pragma once

#include <QString>

// The program's folder in the user's own data folder (XDG_DATA_HOME when it is an absolute path, else
// ~/.local/share, as the desktop convention has it), where what is the user's alone is kept (the loader's
// logs, the console password). A user without a home of their own (HOME unset, empty or the file system's
// root) or whose data folder is the root has none: nothing is then made or written outside it, least of all
// in the root of the file system.
namespace UserDataFolder {

// The program's folder in the user's data folder; empty when the user has none.
QString Path();

} // namespace UserDataFolder
