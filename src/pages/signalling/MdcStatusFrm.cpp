/*
 * Describes the status table to the common message page, which does all the loading, saving and
 * naming from that description; the one thing added here is the handling of a status that is
 * switched off.
 */
#include "pages/signalling/MdcStatusFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/areas/Mdc.h"
#include "codeplug/rules/MdcRules.h"
#include "common/Globals.h"

#include <cstddef>

namespace {
using S = MDC_STATUS_INFO;
} // namespace

CMdcStatusFrm::CMdcStatusFrm()
    : CMdcMessageFrm({.table = MDC_STATUS_TABLE,
                      .inUse = offsetof(S, inUse),
                      .number = offsetof(S, statusNumber),
                      .text = VORL_MEMBER(S, text),
                      .system = VORL_MEMBER(S, mdcSystem),
                      .expectAnswer = VORL_MEMBER(S, expectAnswer),
                      .noSubAudio = VORL_MEMBER(S, noSubAudibleTone),
                      .titleText = 1683_txt,
                      .helpText = 92017_txt,
                      .group = kGroup,
                      .groupText = 2279_txt,
                      .edit = kText,
                      .editLabel = kTextLabel,
                      .editLabelText = 2279_txt,
                      .defaultText = "Status %1"}) {}

// Gives back the areas the rule reports, so the caller can tell which other tables were touched by
// the removal.
CAreaSet CMdcStatusFrm::RecordRemoved(int number) {
    return tablerules::MdcStatusRemoved(*g_pMachineData, number);
}
