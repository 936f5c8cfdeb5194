#pragma once

#include "ui/FieldPage.h"

// The radio's own IP address, subnet mask and default gateway, each four octets first octet first. The rest
// of the area is not touched.
class CIPConfigFrm : public CFieldPage {
    Q_OBJECT
public:
    enum Ids {
        kAddress = 3577,
        kMask = 3578,
        kGateway = 3579,
        kAddressLabel = 1819,
        kMaskLabel = 3580,
        kGatewayLabel = 3581,
        kHelp = 1043,
    };
    CIPConfigFrm();

protected:
    void PageRules(PageStep step) override;
};
