// Every page of the template page list opens and closes on every model group without changing a byte.
#include "pages/templates/TemplatePages.h"
#include "support/widgets/PageListChecks.h"

VORL_PAGE_LIST_OPEN_CLOSE_TESTS(TemplatePageList, TemplatePages());
