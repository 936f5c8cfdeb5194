#pragma once

#include "ui/FieldPage.h"

// The three passwords of the codeplug: read/write, activation and power-on, each with an enable box, an
// entry and a confirmation (both masked). A write-back in which any enabled password's two entries differ
// stores nothing at all and restores that password's controls; Close refuses to close while the read/write
// or activation password differs.
class CGenPasswordFrm : public CFieldPage {
    Q_OBJECT
public:
    enum Ids {
        kReadWriteEnable = 1034,
        kReadWrite = 1035,
        kReadWriteConfirm = 1036,
        kActivationEnable = 1037,
        kActivation = 1038,
        kActivationConfirm = 1039,
        kPowerOnEnable = 1114,
        kPowerOn = 1028,
        kPowerOnConfirm = 1033,
        kClose = 1894,
    };
    CGenPasswordFrm();

    void OnReadWriteEnable() { ApplyEnableRule(0); }
    void OnActivationEnable() { ApplyEnableRule(1); }
    void OnPowerOnEnable() { ApplyEnableRule(2); }
    void OnClose();

protected:
    void PageRules(PageStep step) override;

private:
    struct Password {
        int enable;
        int entry;
        int label;
        int confirm;
        int slot; // index of the enable byte and the text slot
    };
    static const Password kPasswords[3];

    void ApplyEnableRule(int i);
    void LoadPassword(int i);
    // Step 1 of the checks: true when password i is enabled and its two entries differ (its controls are then
    // restored from the image). With emptyRule an enabled password with an empty entry is switched off.
    bool Mismatched(int i, bool emptyRule);
};
