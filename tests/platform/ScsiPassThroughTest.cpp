/*
 * Checks how ScsiPassThroughDevice fills an SG_IO request and turns the outcome into a return
 * value, without touching hardware. A FakeIoctl takes the place of the system call: a test sets
 * its result fields, hands Function() to the device, calls Read or Write, then inspects the header
 * and command bytes it kept. Success gives the bytes read, or 0 for a write; a failed call, host
 * or driver gives -1, a bad SCSI status -2. The last test goes through Open instead, with paths
 * that lead to no device.
 */
#include "platform/ScsiPassThroughDevice.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Captures the request the device hands to the ioctl and answers as told.
struct FakeIoctl {
    // A shallow copy of the header: its pointers may be compared afterwards, but what they point
    // to may be gone once the device call has returned, which is why the command bytes are copied
    // separately.
    sg_io_hdr_t seen{};
    uint8_t cdb[12] = {};
    int fd = 0;
    unsigned long request = 0;
    int calls = 0;
    int rc = 0;
    unsigned char status = 0;
    unsigned short hostStatus = 0;
    unsigned short driverStatus = 0;
    int resid = 0;

    // The returned function holds this, so the fake must outlive its use by the device; fields
    // changed between two calls take effect on the next.
    ScsiPassThroughDevice::Ioctl Function() {
        return [this](int f, unsigned long req, sg_io_hdr_t* h) {
            ++calls;
            fd = f;
            request = req;
            seen = *h;
            std::memcpy(cdb, h->cmdp, h->cmd_len <= 12 ? h->cmd_len : 12);
            h->status = status;
            h->host_status = hostStatus;
            h->driver_status = driverStatus;
            h->resid = resid;
            return rc;
        };
    }
};

} // namespace

TEST(ScsiPassThrough, WriteRequestFieldByField) {
    FakeIoctl fake;
    ScsiPassThroughDevice device(-7, fake.Function());
    ScsiCdb cdb;
    cdb.bytes[0] = kScsiRadioWrite;
    uint8_t data[512] = {1, 2, 3};
    EXPECT_EQ(device.Write(cdb, data, 512), 0);
    ASSERT_EQ(fake.calls, 1);
    EXPECT_EQ(fake.fd, -7);
    EXPECT_EQ(fake.request, static_cast<unsigned long>(SG_IO));
    const sg_io_hdr_t& h = fake.seen;
    EXPECT_EQ(h.interface_id, 'S');
    EXPECT_EQ(h.dxfer_direction, SG_DXFER_TO_DEV);
    EXPECT_EQ(h.cmd_len, 12);
    EXPECT_EQ(h.mx_sb_len, 24);
    EXPECT_NE(h.sbp, nullptr);
    EXPECT_EQ(h.iovec_count, 0);
    EXPECT_EQ(h.dxfer_len, 512u);
    EXPECT_EQ(h.dxferp, data);
    EXPECT_EQ(h.timeout, 5000u); // a hung radio fails the transfer after five seconds
    EXPECT_EQ(h.flags, 0u);
    const uint8_t expectedCdb[12] = {0x9A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(fake.cdb, expectedCdb, 12), 0);
}

TEST(ScsiPassThrough, ReadRequestFieldByFieldAndBytesRead) {
    FakeIoctl fake;
    fake.resid = 12;
    ScsiPassThroughDevice device(-1, fake.Function());
    ScsiCdb cdb;
    cdb.bytes[0] = kScsiRadioRead;
    uint8_t data[512];
    EXPECT_EQ(device.Read(cdb, data, 512), 500);
    const sg_io_hdr_t& h = fake.seen;
    EXPECT_EQ(h.interface_id, 'S');
    EXPECT_EQ(h.dxfer_direction, SG_DXFER_FROM_DEV);
    EXPECT_EQ(h.cmd_len, 12);
    EXPECT_EQ(h.mx_sb_len, 24);
    EXPECT_EQ(h.dxfer_len, 512u);
    EXPECT_EQ(h.dxferp, data);
    EXPECT_EQ(h.timeout, 5000u); // a hung radio fails the transfer after five seconds
    EXPECT_EQ(fake.cdb[0], 0x98);
    fake.resid = 0;
    EXPECT_EQ(device.Read(cdb, data, 3), 3);
    // More left over than was asked for (600 of 512) counts as nothing read, not as -88.
    fake.resid = 600;
    EXPECT_EQ(device.Read(cdb, data, 512), 0);
}

TEST(ScsiPassThrough, FailuresMapToMinusOneAndMinusTwo) {
    struct Case {
        const char* what;
        int rc;
        unsigned char status;
        unsigned short host;
        unsigned short driver;
        int expected;
    };
    // A bad status gives -2 even with driver 0x08 beside it; that driver value alone is no
    // failure, while 0x04 is.
    const Case cases[] = {
        {"ioctl fails", -1, 0, 0, 0, -1},    {"check condition", 0, 0x02, 0, 0x08, -2},
        {"busy", 0, 0x08, 0, 0, -2},         {"device gone", 0, 0, 0x01, 0, -1},
        {"driver error", 0, 0, 0, 0x04, -1}, {"good with sense flag only", 0, 0, 0, 0x08, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeIoctl fake;
        fake.rc = c.rc;
        fake.status = c.status;
        fake.hostStatus = c.host;
        fake.driverStatus = c.driver;
        ScsiPassThroughDevice device(-1, fake.Function());
        ScsiCdb cdb;
        cdb.bytes[0] = kScsiRadioWrite;
        uint8_t data[4] = {};
        EXPECT_EQ(device.Write(cdb, data, 4), c.expected);
        cdb.bytes[0] = kScsiRadioRead;
        // With resid 0 a good read returns all 4 bytes where the write returned 0.
        EXPECT_EQ(device.Read(cdb, data, 4), c.expected == 0 ? 4 : c.expected);
    }
}

TEST(ScsiPassThrough, MissingNodeDoesNotOpen) {
    EXPECT_EQ(ScsiPassThroughDevice::Open(QStringLiteral("/nonexistent/sg42")), nullptr);
    EXPECT_EQ(ScsiPassThroughDevice::Open(QString()), nullptr);
    EXPECT_EQ(OpenRadioDevice(QStringLiteral("/nonexistent/sg42")), nullptr);
}
