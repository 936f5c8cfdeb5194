// Every page of the list page list opens and closes on every model group without changing a byte.
#include "pages/lists/ListPages.h"
#include "support/widgets/PageListChecks.h"

TEST(ListPages, OpenAndCloseLeavesTheDefaultImageByteIdentical) {
    ExpectPagesOpenAndCloseUnchanged(ListPages());
}
