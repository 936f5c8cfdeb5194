// Every page of the digital page list opens and closes on every model group without changing a byte.
#include "pages/digital/DigitalPages.h"
#include "support/widgets/PageEnv.h"

#include <gtest/gtest.h>

#include <string>

TEST(DigitalPages, OpenAndCloseLeavesTheDefaultImageByteIdentical) {
    const std::pair<const char*, int> models[] = {{"XR410", 0}, {"XR410", 1},  {"XM530", 0},
                                                  {"XM560", 1}, {"NB305D", 1}, {"VLP2160", 1}};
    ASSERT_FALSE(DigitalPages().empty());
    for (const auto& [model, band] : models) {
        for (const PageListRow& page : DigitalPages()) {
            SCOPED_TRACE(std::string(model) + " band " + std::to_string(band) + ": " + page.pageClass);
            PageEnv env(QString::fromLatin1(model), band);
            const auto before = env.Snapshot();
            ASSERT_NE(env.Open(page), nullptr);
            PageFixture::ProcessEvents();
            env.CloseAll();
            EXPECT_EQ(env.FirstDifference(before), -1);
            EXPECT_EQ(g_bDataModified, 0);
        }
    }
}
