#pragma once

#include "LinkTestSupport.h"
#include "link/DownloadPackets.h"
#include "radiosim/RadioSimulator.h"
#include "support/ScratchRadioPath.h"

#include <vector>

// A radio simulator attached as the radio disk.
class SimTest : public LinkTest {
protected:
    RadioSimulator sim;

    void SetUp() override {
        LinkTest::SetUp();
        m_opener = std::make_unique<ScopedRadioSimulatorOpener>(sim);
        ASSERT_TRUE(OpenRadioDisk(ScratchRadioPath(QStringLiteral("sg1"))));
    }
    void TearDown() override {
        LinkTest::TearDown();
        m_opener.reset();
    }

    // Enters programming mode for a read (0) or a write (2).
    void Enter(uint8_t mode) {
        const Reply r = Ask(CMD_ENTER_PROGRAM, QByteArray(1, static_cast<char>(mode)));
        ASSERT_EQ(r.code, 0x8045);
    }
    // The requests of one command the simulator received, in order.
    std::vector<RadioSimulator::Command> CommandsOf(uint16_t code) const {
        std::vector<RadioSimulator::Command> out;
        for (const auto& c : sim.Commands()) {
            if (c.code == code) {
                out.push_back(c);
            }
        }
        return out;
    }

    struct Reply {
        int rc = -9;
        uint16_t code = 0;
        QByteArray body;
    };
    // One request and its reply; rc is the send's failure (-1) or the receive's result.
    static Reply Ask(uint16_t command, const QByteArray& body = {}) {
        Reply r;
        if (SendRadioMessage(command, static_cast<int>(body.size()),
                             reinterpret_cast<const uint8_t*>(body.constData())) != 0) {
            r.rc = -1;
            return r;
        }
        uint16_t len = 0;
        const uint8_t* data = nullptr;
        r.rc = ReceiveRadioMessage(&r.code, &len, &data);
        if (r.rc == 0 && data) {
            r.body = QByteArray(reinterpret_cast<const char*>(data), len);
        }
        return r;
    }
    static QByteArray U16(uint32_t v) {
        return Bytes({static_cast<int>(v & 0xFF), static_cast<int>(v >> 8 & 0xFF)});
    }
    static QByteArray U32(uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }
    static uint32_t GetU16(const QByteArray& b, int at) {
        return static_cast<uint8_t>(b[at]) | static_cast<uint32_t>(static_cast<uint8_t>(b[at + 1])) << 8;
    }
    static uint32_t GetU32(const QByteArray& b, int at) { return GetU16(b, at) | GetU16(b, at + 2) << 16; }

    // Sends a download body in raw chunks of at most 512 bytes; false at the first chunk that fails.
    static bool SendRaw(const QByteArray& body) {
        for (qsizetype at = 0; at < body.size(); at += kRawChunkSize) {
            const QByteArray chunk = body.mid(at, kRawChunkSize);
            if (!RawWriteRetry(reinterpret_cast<const uint8_t*>(chunk.constData()),
                               static_cast<uint32_t>(chunk.size()))) {
                return false;
            }
        }
        return true;
    }
    // One status packet, read into a buffer preset to 0xFF; empty when it could not be read.
    static QByteArray StatusPacket() {
        uint8_t b[PKT_STATUS_SIZE] = {0xFF, 0xFF, 0xFF};
        if (!RawReadRetry(b, PKT_STATUS_SIZE)) {
            return {};
        }
        return QByteArray(reinterpret_cast<const char*>(b), PKT_STATUS_SIZE);
    }

private:
    std::unique_ptr<ScopedRadioSimulatorOpener> m_opener;
};
