#pragma once

#include "ui/RecordPage.h"

// The 64 five-tone status codes: an alias and a code of up to three hexadecimal digits each. No other table
// names a status, so switching one on or off touches nothing else.
class C5TStatusFrm : public CRecordPage {
    Q_OBJECT
public:
    enum : int {
        kGroup = 1935,
        kAlias = 1194,
        kAliasLabel = 1061,
        kCode = 1010,
        kCodeLabel = 1891,
    };

    C5TStatusFrm();

protected:
    void InitControls() override;
    void DefaultRecord(int index, uint8_t* record) override;
    void ApplyRules() override;
    void SaveOwnFields(int index, uint8_t* record) override;
};
