#pragma once

#include "codeplug/CodeplugFamilies.h"

#include <array>
#include <cstddef>

// Stands in an empty family for every step of the area families, so that the drivers run alone: a file holds
// only the nodes the drivers write themselves (with the reserved nodes /16 and /22 and the embedded messages,
// which belong to the drivers), and a load reads only the radio information and the order lists. The
// registered families are put back afterwards.
class WithoutFamilies {
public:
    WithoutFamilies() {
        for (size_t i = 0; i < m_saved.size(); ++i) {
            const auto step = static_cast<CodeplugStep>(i);
            m_saved[i] = GetCodeplugFamily(step);
            if (step != CodeplugStep::ReservedNode16 && step != CodeplugStep::ReservedNode22 &&
                step != CodeplugStep::EmbeddedMessages) {
                ReplaceCodeplugFamily(step, {});
            }
        }
    }
    ~WithoutFamilies() {
        for (size_t i = 0; i < m_saved.size(); ++i) {
            ReplaceCodeplugFamily(static_cast<CodeplugStep>(i), m_saved[i]);
        }
    }
    WithoutFamilies(const WithoutFamilies&) = delete;
    WithoutFamilies& operator=(const WithoutFamilies&) = delete;

private:
    std::array<CodeplugFamilyOps, static_cast<size_t>(CodeplugStep::Count)> m_saved{};
};
