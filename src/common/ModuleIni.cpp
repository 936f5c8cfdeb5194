/*
 * Keeps one parsed settings file for the whole program and answers integer lookups from it, giving
 * 0 while none is held.
 */
#include "common/ModuleIni.h"

#include "common/IniLib.h"

#include <memory>

namespace ModuleIni {
namespace {
std::unique_ptr<CfgFile> g_module;
}

void Load(const QString& path) {
    g_module = CfgLoad(path);
}

void Free() {
    if (g_module) {
        CfgFree(g_module.get());
        g_module.reset();
    }
}

// Tells only whether an object is held, not what it contains.
bool IsLoaded() {
    return g_module != nullptr;
}

int GetModuleValue(const QString& key) {
    if (!g_module || key.isEmpty()) {
        return 0;
    }
    return CfgGetInt(g_module.get(), QStringLiteral("MODULE"), key);
}

} // namespace ModuleIni
