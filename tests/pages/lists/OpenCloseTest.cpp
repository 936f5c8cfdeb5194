// Every page of the list page list opens and closes on every model group without changing a byte.
#include "pages/lists/ListPages.h"
#include "support/widgets/PageListChecks.h"

VORL_PAGE_LIST_OPEN_CLOSE_TESTS(ListPageList, ListPages());
