// Every page of the signalling page list opens and closes on every model group without changing a byte.
#include "pages/signalling/SignallingPages.h"
#include "support/widgets/PageListChecks.h"

VORL_PAGE_LIST_OPEN_CLOSE_TESTS(SignallingPageList, SignallingPages());
