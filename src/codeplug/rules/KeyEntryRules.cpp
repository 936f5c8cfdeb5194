/*
 * Walks the call-key and one-touch entries of the key settings and clears or re-points those that
 * name a removed record. ForEachKeyEntry hands each entry over as a bundle of references into the
 * machine data, so what a visitor writes lands there directly. RepointKeyEntries is built on that
 * walk and falls back to ClearKeyEntry when there is nothing to point to.
 */
#include "codeplug/rules/KeyEntryRules.h"

#include "codeplug/MachineData.h"
#include "codeplug/areas/AlertsKeysMenu.h"

namespace tablerules {

namespace {
constexpr int kPrivateContact = 0;
constexpr int kGroupContact = 1;
constexpr int kGroupKeyCall = 2;
} // namespace

bool KeyCallTypeCalls(int keyCallType, int contactType) {
    if (keyCallType < 0 || keyCallType >= kKeyCallTypes) {
        return false;
    }
    if (keyCallType == kKeyCallWithMessage) {
        return contactType == kPrivateContact || contactType == kGroupContact;
    }
    return contactType == (keyCallType == kGroupKeyCall ? kGroupContact : kPrivateContact);
}

bool ForEachKeyEntry(CMachineData& data, const std::function<bool(KeyEntry)>& visit) {
    KEY_SETTINGS_INFO& keys = KeySettings(data);
    bool changed = false;
    for (int k = 0; k < KEY_SETTINGS_INFO::kOneTouch; ++k) {
        // The |= does not short-circuit, so the entries after a changed one are still visited.
        changed |= visit(
            {keys.oneTouchMode[k], keys.oneTouchType[k], keys.oneTouchMessage[k], keys.oneTouchTarget[k]});
    }
    for (int k = 0; k < KEY_SETTINGS_INFO::kShortCuts; ++k) {
        changed |= visit(
            {keys.shortCutMode[k], keys.shortCutType[k], keys.shortCutMessage[k], keys.shortCutTarget[k]});
    }
    return changed;
}

void ClearKeyEntry(KeyEntry entry) {
    entry.kind = 0;
    entry.callType = kNoKeyCallType;
    entry.message = kNoKeyMessage;
    entry.target = kNoKeyTarget;
}

bool RepointKeyEntries(CMachineData& data, uint8_t kind, int removed,
                       const std::function<int()>& replacement) {
    // -1 means replacement has not been asked yet, which keeps that state apart from its answer 0.
    int target = -1;
    return ForEachKeyEntry(data, [&](KeyEntry e) {
        if (e.kind != kind || e.target != removed) {
            return false;
        }
        if (target < 0) {
            target = replacement();
        }
        if (target > 0) {
            e.target = static_cast<uint16_t>(target);
        } else {
            ClearKeyEntry(e);
        }
        return true;
    });
}

} // namespace tablerules
