/*
 * Describes the short message table to the common message page and adds one field of its own, the
 * alert tone label. Each override that extends the common page does its own share around a call to
 * the base version, and switching a message off is passed to the MDC rules.
 */
#include "pages/signalling/MdcShortFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/areas/Mdc.h"
#include "codeplug/rules/MdcRules.h"
#include "common/Globals.h"

#include <QComboBox>

#include <cstddef>

namespace {
using S = MDC_SHORT_MESSAGE_INFO;
constexpr int kAlertLabels = 8;
} // namespace

CMdcShortFrm::CMdcShortFrm()
    : CMdcMessageFrm({.table = MDC_SHORT_MESSAGE_TABLE,
                      .inUse = offsetof(S, inUse),
                      .number = offsetof(S, messageNumber),
                      .text = VORL_MEMBER(S, text),
                      .system = VORL_MEMBER(S, mdcSystem),
                      .expectAnswer = VORL_MEMBER(S, expectAnswer),
                      .noSubAudio = VORL_MEMBER(S, noSubAudibleTone),
                      .titleText = 1682_txt,
                      .helpText = 92016_txt,
                      .group = kGroup,
                      .groupText = 2278_txt,
                      .edit = kText,
                      .editLabel = kTextLabel,
                      .editLabelText = 2278_txt, // 2286 names the private-call restriction
                      .defaultText = "Message %1"}) {
    AddCombo(kAlertLabel, kAlertLabelLabel);
    // Appended after the base constructor has filled m_fields; an assignment would drop the common
    // fields. The stored label is the list position plus one: position 0 is label 1, position 7
    // label 8.
    m_fields.push_back(Bind::IndexPlus1(VORL_MEMBER(S, alertToneLabel)).On(kAlertLabel));
}

void CMdcShortFrm::InitControls() {
    SetCaptions({{kAlertLabelLabel, 2287_txt}});
    auto* labels = Ctrl<QComboBox>(kAlertLabel);
    labels->clear();
    // The labels are added before the base class sets up the page, so the list is complete by
    // then.
    for (int k = 1; k <= kAlertLabels; ++k) {
        labels->addItem(QString::number(k), k - 1);
    }
    CMdcMessageFrm::InitControls();
}

void CMdcShortFrm::DefaultRecord(int index, uint8_t* record) {
    CMdcMessageFrm::DefaultRecord(index, record);
    // Labels start at 1, so a 0 here would match no list position.
    reinterpret_cast<S*>(record)->alertToneLabel = 1;
}

CAreaSet CMdcShortFrm::RecordRemoved(int number) {
    return tablerules::MdcShortMessageRemoved(*g_pMachineData, number);
}
