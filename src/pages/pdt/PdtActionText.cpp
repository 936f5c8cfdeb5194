/*
 * Picks a language text id for an action: the rule check comes first and gives 0 for actions not
 * offered, then the switch chooses, with the class mattering only for kCall.
 */
#include "pages/pdt/PdtActionText.h"

#include "codeplug/areas/PdtMessageRecords.h"
#include "common/Globals.h"

int PdtActionText(tablerules::PdtCallClass cls, int action) {
    using K = PDT_ONE_KEY_CALL_INFO;
    if (!tablerules::PdtOneKeyActionOffered(cls, action)) {
        return 0;
    }
    switch (action) {
    case K::kNone:
        return 6106_txt;
    case K::kCall:
        return cls == tablerules::PdtCallClass::Individual ? 6117_txt : 6120_txt;
    case K::kQuickText:
        return 6118_txt;
    case K::kStatus:
        return 6119_txt;
    default:
        return 6121_txt;
    }
}
