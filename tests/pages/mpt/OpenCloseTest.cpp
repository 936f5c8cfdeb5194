// Every page of the MPT page list opens and closes on every model group, and on a trunking codeplug, without
// changing a byte.
#include "pages/mpt/MptPages.h"
#include "support/widgets/PageListChecks.h"

TEST(MptPages, OpenAndCloseLeavesTheDefaultImageByteIdentical) {
    ExpectPagesOpenAndCloseUnchanged(MptPages());
}
