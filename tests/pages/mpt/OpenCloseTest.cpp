// Every page of the MPT page list opens and closes on every model group, and on a trunking codeplug, without
// changing a byte.
#include "pages/mpt/MptPages.h"
#include "support/widgets/PageListChecks.h"

VORL_PAGE_LIST_OPEN_CLOSE_TESTS(MptPageList, MptPages());
