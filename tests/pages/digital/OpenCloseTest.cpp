// Every page of the digital page list opens and closes on every model group without changing a byte.
#include "pages/digital/DigitalPages.h"
#include "support/widgets/PageListChecks.h"

VORL_PAGE_LIST_OPEN_CLOSE_TESTS(DigitalPageList, DigitalPages());
