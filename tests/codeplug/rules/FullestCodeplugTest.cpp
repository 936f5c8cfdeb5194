// The benchmarks' fullest codeplug (every table and every list full) is one the program can hold: the
// reference check finds it whole, so that the benchmark of the check measures it, and it saves to a file that
// loads.
#include "../../../bench/FullestCodeplug.h"

#include "codeplug/rules/ReferenceCheck.h"
#include "support/CodeplugModelScope.h"
#include "support/SaveLoadRoundTrip.h"
#include "support/TempProgramFolder.h"

#include <gtest/gtest.h>

TEST(FullestCodeplugTest, IsWholeAndSavesToAFileThatLoads) {
    TempProgramFolder folder;
    CodeplugModelScope scope{"NB305D", 20, 4};
    const QString programFolder = g_strAppDir;
    const auto image = FullestCodeplug();
    g_strAppDir = programFolder;
    const QStringList dangling = tablerules::DescribeDanglingReferences(*image);
    EXPECT_TRUE(dangling.isEmpty()) << dangling.mid(0, 5).join(u'\n').toStdString();
    EXPECT_EQ(SaveLoadFailure(*image), QString());
}
