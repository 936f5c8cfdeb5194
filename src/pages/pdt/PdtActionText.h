#pragma once

#include "codeplug/rules/PdtMessageRules.h"

// The language text of a one-key or one-touch action for a contact of the class: none, the call (individual
// or group), quick text, status message or the group action; 0 when the class does not offer the action (the
// cell shows nothing).
int PdtActionText(tablerules::PdtCallClass cls, int action);
