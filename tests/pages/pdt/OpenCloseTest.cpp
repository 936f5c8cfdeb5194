// Every page of the PDT page list opens and closes on a trunking radio of each model group without changing a
// byte; the cluster list page does so in both of its modes.
#include "PdtPageTest.h"

#include "pages/pdt/PdtPages.h"
#include "support/widgets/PageAudit.h"

#include <string>
#include <utility>

TEST(PdtPages, OpenAndCloseLeavesTheDefaultImageByteIdentical) {
    const std::pair<const char*, int> models[] = {{"XR410", 0}, {"XR410", 1}, {"XM530", 0}, {"XM560", 1}};
    ASSERT_FALSE(PdtPages().empty());
    for (const auto& [model, band] : models) {
        for (uint8_t mode : {1, 2}) {
            for (const PageListRow& page : PdtPages()) {
                SCOPED_TRACE(std::string(model) + " band " + std::to_string(band) + " mode " +
                             std::to_string(mode) + ": " + page.pageClass);
                PageEnv env(QString::fromLatin1(model), band);
                g_bySubType = PdtEnv::kTrunkingSubType;
                g_nTrunkingMode = mode;
                env.fixture.Image().SetDefaults(); // the defaults of a trunking radio
                const auto before = env.Snapshot();
                CSettingsPage* open = env.Open(page);
                ASSERT_NE(open, nullptr);
                PageFixture::ProcessEvents();
                EXPECT_EQ(AuditPageRows(open), QStringList());
                env.CloseAll();
                EXPECT_EQ(env.FirstDifference(before), -1);
                EXPECT_EQ(g_bDataModified, 0);
            }
        }
    }
}
