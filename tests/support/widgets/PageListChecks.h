#pragma once

// Checks that run over a page library's page list.

#include "support/widgets/PageAudit.h"
#include "support/widgets/PageEnv.h"
#include "ui/PageList.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

// Every page of the list opens on the default image of each model group, passes the audit of its controls and
// rows, and closes without changing a byte or setting the modified flag.
inline void ExpectPagesOpenAndCloseUnchanged(const PageList& pages) {
    const std::pair<const char*, int> models[] = {{"XR410", 0}, {"XR410", 1},  {"XM530", 0},
                                                  {"XM560", 1}, {"NB305D", 1}, {"VLP2160", 1}};
    ASSERT_FALSE(pages.empty());
    for (const auto& [model, band] : models) {
        for (const PageListRow& page : pages) {
            SCOPED_TRACE(std::string(model) + " band " + std::to_string(band) + ": " + page.pageClass);
            PageEnv env(QString::fromLatin1(model), band);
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
