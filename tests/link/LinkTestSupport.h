/*
 * Gives link tests a radio that plays back scripted results and pauses that take no time. Each
 * transfer uses up the front entry of its queue, and once that queue is empty it returns 0. The
 * fixture hooks its recorder into the link's sleep function before a test and unhooks it
 * afterwards; the list of pauses is shared by the tests, so it is emptied first.
 */
#pragma once

#include "link/RadioLink.h"
#include "support/FileBytes.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

// A device whose transfers give scripted results; reads copy the scripted bytes.
class ScriptedDevice : public RadioDevice {
public:
    std::deque<int> writeResults; // empty: 0
    struct ReadStep {
        int result;
        QByteArray bytes;
    };
    std::deque<ReadStep> readSteps; // empty: 0 bytes
    int writes = 0;
    int reads = 0;
    std::vector<QByteArray> written;

    int Write(const ScsiCdb& cdb, const uint8_t* data, uint32_t length) override {
        EXPECT_EQ(cdb.bytes[0], kScsiRadioWrite);
        ++writes;
        written.emplace_back(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
        if (writeResults.empty()) {
            return 0;
        }
        const int r = writeResults.front();
        writeResults.pop_front();
        return r;
    }
    int Read(const ScsiCdb& cdb, uint8_t* data, uint32_t length) override {
        EXPECT_EQ(cdb.bytes[0], kScsiRadioRead);
        ++reads;
        if (readSteps.empty()) {
            return 0;
        }
        const ReadStep step = readSteps.front();
        readSteps.pop_front();
        // The copy is capped at the caller's length, but the scripted result is returned as it
        // stands, so a step can report a short or failed read.
        std::copy_n(step.bytes.constData(), std::min<qsizetype>(step.bytes.size(), length),
                    reinterpret_cast<char*>(data));
        return step.result;
    }
};

// Counts the retry pauses instead of sleeping, so tests of the retry limits run at once.
class LinkTest : public ::testing::Test {
protected:
    static std::vector<int>& Pauses() {
        // Static, so that RecordPause can reach the list without a fixture object.
        static std::vector<int> pauses;
        return pauses;
    }
    static void RecordPause(int ms) { Pauses().push_back(ms); }

    void SetUp() override {
        Pauses().clear();
        SetLinkSleepFunction(&RecordPause);
    }
    void TearDown() override {
        SetLinkSleepFunction(nullptr);
        CloseRadioDisk();
    }
};
