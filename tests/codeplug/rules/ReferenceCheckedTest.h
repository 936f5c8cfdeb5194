#pragma once

// The fixture of a rules test over one image: the reference check of ReferenceWatch runs at its end against
// the image as the fixture built it.
#include "codeplug/MachineData.h"
#include "support/ReferenceWatch.h"

#include <gtest/gtest.h>

#include <memory>

class ReferenceCheckedTest : public ::testing::Test {
protected:
    void SetUp() override { m_watch.Start(*image); }
    void TearDown() override { m_watch.Finish(*image); }
    // The test leaves the references whose description holds `reference` dangling on purpose.
    void AllowDanglingReference(const QString& reference, const char* why) { m_watch.Allow(reference, why); }

    std::unique_ptr<CMachineData> image = std::make_unique<CMachineData>();

private:
    ReferenceWatch m_watch;
};
