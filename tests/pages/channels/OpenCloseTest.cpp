// Every page of the channel page list opens and closes on every model group without changing a byte.
#include "pages/channels/ChannelPages.h"
#include "support/widgets/PageListChecks.h"

VORL_PAGE_LIST_OPEN_CLOSE_TESTS(ChannelPageList, ChannelPages());
