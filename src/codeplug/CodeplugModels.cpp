/*
 * Answers model questions through ModelHas rules, adding the sub-type or signalling set where
 * needed.
 */
#include "codeplug/CodeplugModels.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/ModelTraits.h"

bool IsCodeplugModel(const QString& model) {
    return ModelHas(model, ModelRule::CodeplugModel);
}

bool IsCodeplugMobile(const QString& model) {
    return ModelHas(model, ModelRule::CodeplugMobile);
}

bool IsTrunkingCodeplug(const QString& model, int subType) {
    // The sub-type limit binds only the first rule: 15 fails it and 16 passes.
    return (ModelHas(model, ModelRule::TrunkingBySubType) && subType >= 16) ||
           ModelHas(model, ModelRule::TrunkingAlways);
}

bool IsTrunkingCodeplug() {
    return IsTrunkingCodeplug(g_strRadioModel, g_bySubType);
}

bool IsFiveToneSet() {
    return g_nSubTypeLow == 2;
}
