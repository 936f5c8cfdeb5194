#pragma once

#include <QString>

// module.ini in the program folder: its section "MODULE" declares marker files present although no such file
// exists (key: the marker's lower-case name without ".txt"; a non-zero value declares it). The main frame
// loads it when it is created and frees it when it closes; before that only the marker files themselves
// count.
namespace ModuleIni {

void Load(const QString& path);
void Free();
bool IsLoaded();

// The integer value of key in section "MODULE"; 0 when no module.ini is held, the key is empty or missing.
int GetModuleValue(const QString& key);

} // namespace ModuleIni
