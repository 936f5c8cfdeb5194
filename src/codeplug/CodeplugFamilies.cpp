/*
 * Keeps one row of operations per step in a function-local static table and hands the rows out by
 * step. Registration writes through Storage(), while lookup and replacement first go through
 * Registered(), which runs the whole registration once. The split matters: a registration that
 * called Registered() would re-enter the initialisation still in progress.
 */
#include "codeplug/CodeplugFamilies.h"

#include <array>
#include <cstddef>

namespace {

using Table = std::array<CodeplugFamilyOps, static_cast<size_t>(CodeplugStep::Count)>;

Table& Storage() {
    static Table table{};
    return table;
}

// The table with every family of areas/ registered (once, on first use).
const Table& Registered() {
    static const bool filled = [] {
        RegisterAllCodeplugFamilies();
        return true;
    }();
    (void)filled;
    return Storage();
}

} // namespace

void RegisterCodeplugFamily(CodeplugStep step, const CodeplugFamilyOps& ops) {
    const auto index = static_cast<size_t>(step);
    if (index >= static_cast<size_t>(CodeplugStep::Count)) {
        return;
    }
    CodeplugFamilyOps& slot = Storage()[index];
    // Only non-null operations are copied, so registrations of one step combine: {d, l} followed
    // by {null, null, s} leaves d, l and s.
    if (ops.setDefaults != nullptr) {
        slot.setDefaults = ops.setDefaults;
    }
    if (ops.load != nullptr) {
        slot.load = ops.load;
    }
    if (ops.save != nullptr) {
        slot.save = ops.save;
    }
    if (ops.finishLoad != nullptr) {
        slot.finishLoad = ops.finishLoad;
    }
}

const CodeplugFamilyOps& GetCodeplugFamily(CodeplugStep step) {
    static const CodeplugFamilyOps none{};
    const auto index = static_cast<size_t>(step);
    return index < static_cast<size_t>(CodeplugStep::Count) ? Registered()[index] : none;
}

CodeplugFamilyOps ReplaceCodeplugFamily(CodeplugStep step, const CodeplugFamilyOps& ops) {
    const auto index = static_cast<size_t>(step);
    if (index >= static_cast<size_t>(CodeplugStep::Count)) {
        return {};
    }
    // Without this, a later first lookup would run the registrations over the replacement.
    Registered();
    const CodeplugFamilyOps old = Storage()[index];
    Storage()[index] = ops;
    return old;
}
