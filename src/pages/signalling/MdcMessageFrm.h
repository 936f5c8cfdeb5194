#pragma once

#include "codeplug/RecordArea.h"
#include "ui/AreaViewer.h"
#include "ui/RecordPage.h"

#include <cstddef>

// What the MDC1200 status and short message pages share: 64 texts of up to 16 characters, each sent through
// one of the MDC1200 systems in use (the list follows the system table while the page is open) with two
// options. A message switched on is named after its number and goes through the first system listed.
class CMdcMessageFrm : public CRecordPage, public CAreaViewer {
    Q_OBJECT
public:
    enum : int {
        kSystem = 1012,
        kSystemLabel = 1009,
        kExpectAnswer = 1014,
        kNoSubAudio = 1013,
    };

    // The record layout of a message table and the page's own ids and texts.
    struct Message {
        ImageArea table;
        size_t inUse;  // offset of the in-use byte
        size_t number; // offset of the message number
        FieldAt text;
        FieldAt system;
        FieldAt expectAnswer;
        FieldAt noSubAudio;
        int titleText;
        int helpText;
        int group;
        int groupText;
        int edit;
        int editLabel;
        int editLabelText;
        const char* defaultText; // "Status %1": %1 is the message number
    };

    explicit CMdcMessageFrm(const Message& message);

    bool ShowsAnyOf(const CAreaSet& areas) const override;

protected:
    void InitControls() override;
    void LoadControls() override;
    void DefaultRecord(int index, uint8_t* record) override;

private:
    void FillSystemList();

    Message m_message;
};
