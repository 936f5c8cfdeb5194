#pragma once

// The reference check at the end of a test: a reference the image leaves dangling at the end that it did not
// leave when the watch started fails the test, so a rule or a page that leaves a reference behind is caught
// by every test that runs it, while an image that was broken before (an erased image, a fixture built so)
// does not hide what the test broke. A test that leaves references dangling on purpose names each of them
// (part of its description, "CHANNEL_TABLE record 16, CHANNEL_INFO.scanList = 2") and says why; every other
// reference is still checked, and an allowance that names no reference the test left dangling fails too, so
// that it goes once the fault it stands for is mended. The image is judged at the end by the model it was
// judged by at the start: a test's model scope, ended before its page fixture, may by then have put back the
// model of whatever ran before the test.
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/rules/ReferenceCheck.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

class ReferenceWatch {
public:
    void Start(const CMachineData& image) {
        m_model = CodeplugModelGlobals::Capture();
        m_before.clear();
        for (const tablerules::DanglingReference& r : tablerules::FindDanglingReferences(image)) {
            m_before.insert(Key(r));
        }
        m_started = true;
    }
    bool Started() const { return m_started; }

    void Finish(const CMachineData& image) {
        if (!m_started) {
            return;
        }
        m_started = false;
        const CodeplugModelGlobals now = CodeplugModelGlobals::Capture();
        m_model.Restore();
        const std::vector<tablerules::DanglingReference> dangling = tablerules::FindDanglingReferences(image);
        now.Restore();
        QStringList added;
        std::vector<bool> used(m_allowed.size(), false);
        for (const tablerules::DanglingReference& r : dangling) {
            if (m_before.count(Key(r))) {
                continue;
            }
            const QString described = tablerules::Describe(r);
            bool allowed = false;
            for (size_t a = 0; a < m_allowed.size(); ++a) {
                if (described.contains(m_allowed[a].reference)) {
                    used[a] = true;
                    allowed = true;
                }
            }
            if (!allowed) {
                added << described;
            }
        }
        EXPECT_TRUE(added.isEmpty())
            << "references left dangling (a test that leaves one on purpose names it with "
               "AllowDanglingReference):\n"
            << added.join(u'\n').toStdString();
        // A test that stopped early may not have reached what its allowance stands for.
        if (::testing::Test::HasFatalFailure()) {
            return;
        }
        QStringList stale;
        for (size_t a = 0; a < m_allowed.size(); ++a) {
            if (!used[a]) {
                stale << m_allowed[a].reference + QStringLiteral(" (") +
                             QString::fromStdString(m_allowed[a].why) + u')';
            }
        }
        EXPECT_TRUE(stale.isEmpty()) << "allowances that match no reference the test left dangling:\n"
                                     << stale.join(u'\n').toStdString();
    }

    // The references whose description holds `reference` may be left dangling by the test, for the reason
    // given.
    void Allow(const QString& reference, const char* why) { m_allowed.push_back({reference, why}); }

private:
    struct Allowance {
        QString reference;
        std::string why;
    };
    using Ref = std::tuple<const tablerules::ReferenceField*, int, size_t, int, uint32_t, bool>;
    static Ref Key(const tablerules::DanglingReference& r) {
        return {r.field, r.mptSystem, r.record, r.element, r.value, r.wrongKind};
    }

    CodeplugModelGlobals m_model; // the model the image was judged by at the start
    std::set<Ref> m_before;
    std::vector<Allowance> m_allowed;
    bool m_started = false;
};
