#pragma once

#include <QIcon>

// The program's icon: a hand-held radio, drawn at the sizes window frames, task bars and the About box use.
// Every window of the program shows it (the application's window icon).
namespace ProgramIcon {

QIcon Icon();

} // namespace ProgramIcon
