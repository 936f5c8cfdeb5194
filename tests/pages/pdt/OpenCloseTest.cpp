// Every page of the PDT page list opens and closes on every model group without changing a byte.
#include "pages/pdt/PdtPages.h"
#include "support/widgets/PageListChecks.h"

TEST(PdtPages, OpenAndCloseLeavesTheDefaultImageByteIdentical) {
    ExpectPagesOpenAndCloseUnchanged(PdtPages());
}
