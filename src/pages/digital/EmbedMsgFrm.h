#pragma once

#include "ui/FieldPage.h"

// The private embedded-message settings: a numeric password (typed masked) and four short message texts.
// The key is never shown: its bytes stay as they are.
class CEmbedMsgFrm : public CFieldPage {
    Q_OBJECT
public:
    enum Ids {
        kPassword = 1201,
        kMessage1 = 1203,
        kMessage2,
        kMessage3,
        kMessage4,
        kLabel = 20, // each edit's label: its id + 20
        kGroup = 1200,
        kOk = 1048,
    };
    CEmbedMsgFrm();
    ~CEmbedMsgFrm() override;
};
