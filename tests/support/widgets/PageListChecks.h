#pragma once

// Checks that run over a page library's page list.

#include "support/widgets/PageAudit.h"
#include "support/widgets/PageEnv.h"
#include "ui/PageList.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

// A model group the pages tell apart: a model and its band.
struct PageModelGroup {
    const char* model;
    int band;
};

// The model groups the page list checks run on.
inline constexpr PageModelGroup kPageModelGroups[] = {{"XR410", 0}, {"XR410", 1},  {"XM530", 0},
                                                      {"XM560", 1}, {"NB305D", 1}, {"VLP2160", 1}};

inline void PrintTo(const PageModelGroup& group, std::ostream* out) {
    *out << group.model << " band " << group.band;
}

// The name of a model group's test case ("XR410_band0").
inline std::string PageModelGroupName(const ::testing::TestParamInfo<PageModelGroup>& info) {
    return std::string(info.param.model) + "_band" + std::to_string(info.param.band);
}

// Every page of the list opens on the default image of the model group (made ready by prepare, when given),
// passes the audit of its controls and rows, and closes without changing a byte or setting the modified flag.
inline void ExpectPagesOpenAndCloseUnchanged(const PageList& pages, const PageModelGroup& group,
                                             const std::function<void(PageEnv&)>& prepare = {}) {
    ASSERT_FALSE(pages.empty());
    for (const PageListRow& page : pages) {
        SCOPED_TRACE(std::string(group.model) + " band " + std::to_string(group.band) + ": " +
                     page.pageClass);
        PageEnv env(QString::fromLatin1(group.model), group.band);
        if (prepare) {
            prepare(env);
        }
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

// The open-and-close check of a page list as one test case per model group
// (Suite.OpenAndCloseLeavesTheDefaultImageByteIdentical/XR410_band0, ...), so that the sharded ctest entries
// of a test executable share them out.
#define VORL_PAGE_LIST_OPEN_CLOSE_TESTS(Suite, pages)                                                        \
    class Suite : public ::testing::TestWithParam<PageModelGroup> {};                                        \
    TEST_P(Suite, OpenAndCloseLeavesTheDefaultImageByteIdentical) {                                          \
        ExpectPagesOpenAndCloseUnchanged(pages, GetParam());                                                 \
    }                                                                                                        \
    INSTANTIATE_TEST_SUITE_P(EveryModelGroup, Suite, ::testing::ValuesIn(kPageModelGroups),                  \
                             PageModelGroupName)
