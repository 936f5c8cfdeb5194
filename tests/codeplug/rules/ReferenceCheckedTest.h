#pragma once

// The reference check at the end of a rules test: a reference the image leaves dangling at the end that it
// did not leave when the test began (the image as the fixture built it) fails the test, so a rule that leaves
// a reference behind is caught by every test that runs it. A test that leaves one on purpose says so.
#include "codeplug/MachineData.h"
#include "codeplug/rules/ReferenceCheck.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <tuple>

class ReferenceWatch {
public:
    void Start(const CMachineData& image) { m_before = Found(image); }
    void Finish(const CMachineData& image) {
        if (m_allowed != nullptr) {
            return;
        }
        QStringList added;
        for (const tablerules::DanglingReference& r : tablerules::FindDanglingReferences(image)) {
            if (!m_before.count(Key(r))) {
                added << tablerules::Describe(r);
            }
        }
        EXPECT_TRUE(added.isEmpty())
            << "references left dangling (a test that leaves them on purpose says so "
               "with AllowDanglingReferences):\n"
            << added.join(u'\n').toStdString();
    }
    void Allow(const char* why) { m_allowed = why; }

private:
    using Ref = std::tuple<const tablerules::ReferenceField*, int, size_t, int, uint32_t>;
    static Ref Key(const tablerules::DanglingReference& r) {
        return {r.field, r.mptSystem, r.record, r.element, r.value};
    }
    static std::set<Ref> Found(const CMachineData& image) {
        std::set<Ref> found;
        for (const tablerules::DanglingReference& r : tablerules::FindDanglingReferences(image)) {
            found.insert(Key(r));
        }
        return found;
    }

    std::set<Ref> m_before;
    const char* m_allowed = nullptr;
};

// The fixture of a rules test over one image.
class ReferenceCheckedTest : public ::testing::Test {
protected:
    void SetUp() override { m_watch.Start(*image); }
    void TearDown() override { m_watch.Finish(*image); }
    void AllowDanglingReferences(const char* why) { m_watch.Allow(why); }

    std::unique_ptr<CMachineData> image = std::make_unique<CMachineData>();

private:
    ReferenceWatch m_watch;
};
