#pragma once

#include "codeplug/CodeplugFamilies.h"

#include <array>
#include <cstddef>

// Takes every area family out of the drivers for a test, leaving the nodes the drivers write themselves
// (radio information, order lists, group nodes, /16, /22 and the embedded messages), and puts the families
// back afterwards. For tests of the drivers' own layout that must not change when families are added.
class DriverOnlyScope {
public:
    DriverOnlyScope() {
        for (size_t i = 0; i < kSteps; ++i) {
            const auto step = static_cast<CodeplugStep>(i);
            if (step == CodeplugStep::ReservedNode16 || step == CodeplugStep::ReservedNode22 ||
                step == CodeplugStep::EmbeddedMessages) {
                m_saved[i] = GetCodeplugFamily(step);
                continue;
            }
            m_saved[i] = ReplaceCodeplugFamily(step, {});
        }
    }
    ~DriverOnlyScope() {
        for (size_t i = 0; i < kSteps; ++i) {
            ReplaceCodeplugFamily(static_cast<CodeplugStep>(i), m_saved[i]);
        }
    }
    DriverOnlyScope(const DriverOnlyScope&) = delete;
    DriverOnlyScope& operator=(const DriverOnlyScope&) = delete;

private:
    static constexpr size_t kSteps = static_cast<size_t>(CodeplugStep::Count);
    std::array<CodeplugFamilyOps, kSteps> m_saved{};
};
