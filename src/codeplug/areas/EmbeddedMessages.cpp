// The embedded message texts: defaults only; no file holds them, so a load leaves them as they were.
#include "codeplug/areas/EmbeddedMessages.h"

#include "codeplug/CodeplugFamilies.h"
#include "codeplug/MachineData.h"

namespace {

void SetEmbeddedMessageDefaults(CMachineData& data) {
    data.SetEmbeddedMessageDefaults();
}

} // namespace

VORL_CODEPLUG_FAMILY(EmbeddedMessages) {
    RegisterCodeplugFamily(CodeplugStep::EmbeddedMessages, {&SetEmbeddedMessageDefaults, nullptr, nullptr});
}
