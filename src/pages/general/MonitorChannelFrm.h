#pragma once

#include "ui/FieldPage.h"

// The monitor channel speaker: one list whose entries come from a language text. A stored value the list
// does not offer shows no entry and keeps its byte; the first byte of the area is never written.
class CMonitorChannelFrm : public CFieldPage {
    Q_OBJECT
public:
    enum Ids { kSpeaker = 1977, kSpeakerLabel = 1976 };
    CMonitorChannelFrm();

protected:
    void PageRules(PageStep step) override;
};
