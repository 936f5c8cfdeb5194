#include "repeater/loader/TftpServer.h"
#include "repeater/loader/TftpPackets.h"
#include "support/FullDisk.h"
#include "support/LoopbackAddress.h"
#include "support/RefusedTarget.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QNetworkDatagram>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QUdpSocket>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr int kKernelEntry = 2;

bool WaitForTransfer(const std::function<bool()>& condition, int ms = 20000) {
    return WaitUntil(condition, ms);
}

QByteArray Request(uint16_t opcode, const QByteArray& name, const QByteArray& mode = "octet") {
    QByteArray out;
    out.append(char(0)).append(char(opcode));
    out.append(name).append('\0').append(mode).append('\0');
    return out;
}

// A TFTP client written against RFC 1350 packet by packet, so that a test can misbehave on purpose. Next
// waits for a datagram that is to come (by default as long as a slow machine may take); a test that checks
// that nothing comes gives the short time it looks for. Its wait ends with it: a transfer of 65537 blocks
// leaves no timer behind for each block (a timer left running until its end would make every block's wait
// dearer, the more so the slower the machine).
struct RawClient {
    QUdpSocket socket;
    explicit RawClient(const QHostAddress& address = kLoopback) { socket.bind(address, 0); }
    void Send(const QByteArray& datagram, quint16 port) { socket.writeDatagram(datagram, kLoopback, port); }
    std::optional<QNetworkDatagram> Next(int ms = 20000) {
        if (!socket.hasPendingDatagrams()) {
            QEventLoop loop;
            QTimer wait;
            wait.setSingleShot(true);
            QObject::connect(&wait, &QTimer::timeout, &loop, &QEventLoop::quit);
            QObject::connect(&socket, &QUdpSocket::readyRead, &loop, &QEventLoop::quit);
            wait.start(ms);
            loop.exec();
        }
        if (!socket.hasPendingDatagrams()) {
            return std::nullopt;
        }
        return socket.receiveDatagram();
    }
};

class TftpServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QString error;
        ASSERT_TRUE(server.Start(kLoopback, 0, &error)) << error.toStdString();
        server.SetPeer(kLoopback);
        // The server's own timing (a wait of 5 s per packet): no resend comes while a slow machine keeps the
        // test from answering. The tests of resends and time-outs shorten it.
        server.SetLogFolder(dir.path());
    }

    QString MakeImage(const QString& name, int size) {
        // Random words in one call (the wrap's image has 32 MiB), one more than the whole words it holds.
        std::vector<quint32> words(static_cast<size_t>(size) / sizeof(quint32) + 1);
        QRandomGenerator::global()->fillRange(words.data(), static_cast<qsizetype>(words.size()));
        const QByteArray bytes(reinterpret_cast<const char*>(words.data()), size);
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        image = bytes;
        return path;
    }

    void OfferKernel(int size, const QString& name = QStringLiteral("Linux_uImage_R1.0.03")) {
        server.Offer(kKernelEntry, name, MakeImage(name, size));
    }

    // Fetches the offered file with the raw client, acknowledging each block; the bytes received. A block
    // sent again (its ACK was late) is passed over, as a client does.
    QByteArray Fetch(RawClient& client, const QByteArray& name, int* blocks = nullptr) {
        client.Send(Request(Tftp::kRrq, name), server.Port());
        QByteArray bytes;
        int count = 0;
        for (;;) {
            auto datagram = client.Next();
            if (!datagram || Tftp::PacketOpcode(datagram->data()) != Tftp::kData) {
                ADD_FAILURE() << "no DATA after block " << count;
                break;
            }
            if (count > 0 && Tftp::PacketBlock(datagram->data()) == count) {
                continue;
            }
            ++count;
            EXPECT_EQ(*Tftp::PacketBlock(datagram->data()), count);
            bytes += datagram->data().mid(4);
            client.Send(Tftp::BuildTftpAck(*Tftp::PacketBlock(datagram->data())), datagram->senderPort());
            if (datagram->data().size() < 516) {
                break;
            }
        }
        if (blocks) {
            *blocks = count;
        }
        return bytes;
    }

    QTemporaryDir dir;
    CTftpServer server;
    QByteArray image;
};

TEST(TftpPacketsTest, BuildsAndParsesTheRfcPackets) {
    EXPECT_EQ(Tftp::BuildTftpAck(0x1234), QByteArray::fromHex("00041234"));
    EXPECT_EQ(Tftp::BuildTftpData(2, "ab"), QByteArray::fromHex("000300026162"));
    EXPECT_EQ(Tftp::BuildTftpError(5, "Unknown transfer ID"),
              QByteArray::fromHex("00050005") + "Unknown transfer ID" + QByteArray(1, '\0'));
    auto request = Tftp::ParseTftpRequest(Request(Tftp::kWrq, "chcu_config.ini", "netascii"));
    ASSERT_TRUE(request);
    EXPECT_EQ(request->opcode, Tftp::kWrq);
    EXPECT_EQ(request->name, "chcu_config.ini");
    EXPECT_EQ(request->mode, "netascii");
    // Name or mode without its terminating zero inside the datagram, and other opcodes, are no requests.
    EXPECT_FALSE(Tftp::ParseTftpRequest(QByteArray::fromHex("0001") + "kernel"));
    EXPECT_FALSE(
        Tftp::ParseTftpRequest(QByteArray::fromHex("0001") + "kernel" + QByteArray(1, '\0') + "octet"));
    EXPECT_FALSE(Tftp::ParseTftpRequest(Tftp::BuildTftpAck(1)));
    EXPECT_FALSE(Tftp::ParseTftpRequest(QByteArray(1, '\0')));
}

TEST(TftpPacketsTest, BlockNumbersGoOnWithZeroAfter65535) {
    EXPECT_EQ(Tftp::NextTftpBlock(0), 1);
    EXPECT_EQ(Tftp::NextTftpBlock(1), 2);
    EXPECT_EQ(Tftp::NextTftpBlock(65534), 65535);
    EXPECT_EQ(Tftp::NextTftpBlock(65535), 0);
}

TEST(TftpPacketsTest, OnlyPlainNamesAreTaken) {
    for (const char* name : {"Linux_uImage_R1.0.03", "fpga_R1.00.001.rbf", "tools.tar.gz", "a"}) {
        EXPECT_TRUE(Tftp::IsPlainTftpName(name)) << name;
    }
    for (const char* name :
         {"", "../etc/passwd", "/etc/passwd", "images/kernel", "images\\kernel", "a..b", "x\ty"}) {
        EXPECT_FALSE(Tftp::IsPlainTftpName(name)) << name;
    }
    EXPECT_FALSE(Tftp::IsPlainTftpName(QByteArray(128, 'a')));
    EXPECT_TRUE(Tftp::IsPlainTftpName(QByteArray(127, 'a')));
}

TEST_F(TftpServerTest, BindsTheChosenAddressOnly) {
    EXPECT_TRUE(server.IsBound());
    EXPECT_EQ(server.Address(), kLoopback);
    // The same port on another local address is not the server's.
    OfferKernel(100);
    server.SetPeer(QHostAddress(QStringLiteral("127.0.0.2")));
    RawClient other(QHostAddress(QStringLiteral("127.0.0.2")));
    other.socket.writeDatagram(Request(Tftp::kRrq, "Linux_uImage_R1.0.03"),
                               QHostAddress(QStringLiteral("127.0.0.2")), server.Port());
    EXPECT_FALSE(other.Next(300));
    EXPECT_FALSE(server.IsBusy());
    server.Stop();
    EXPECT_FALSE(server.IsBound());
}

// Empty, one-block and two-block files: a file of a multiple of 512 bytes ends with an empty block.
TEST_F(TftpServerTest, SendsFilesOfZeroOneAndTwoBlocks) {
    const struct {
        int size;
        int blocks;
    } cases[] = {{0, 1}, {1, 1}, {511, 1}, {512, 2}, {1024, 3}, {1500, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        OfferKernel(c.size);
        QSignalSpy delivered(&server, &CTftpServer::Delivered);
        RawClient client;
        int blocks = 0;
        EXPECT_EQ(Fetch(client, "Linux_uImage_R1.0.03", &blocks), image);
        EXPECT_EQ(blocks, c.blocks);
        ASSERT_TRUE(WaitForTransfer([&] { return delivered.count() == 1; }));
        EXPECT_EQ(delivered.at(0).at(0).toInt(), kKernelEntry);
        EXPECT_FALSE(server.IsBusy());
    }
}

// A read request the server does not serve (another name, a path, a name with a folder, or any name while
// no step offers an image) gets an ERROR "file not found" (code 1) at once, from the server's port, and
// starts no transfer: the client ends rather than asking again until its own time-outs give up.
TEST_F(TftpServerTest, RefusesEveryOtherReadRequestAtOnce) {
    const QByteArray notFound = QByteArray::fromHex("00050001") + "file not found" + '\0';
    OfferKernel(100);
    const QByteArray names[] = {
        "fpga_R1.00.001.rbf",      "linux_uimage_r1.0.03",
        "../Linux_uImage_R1.0.03", QFile::encodeName(dir.filePath(QStringLiteral("Linux_uImage_R1.0.03"))),
        "x/Linux_uImage_R1.0.03",  "Linux_uImage_R1.0.03\\"};
    const auto refused = [&](const QByteArray& name) {
        SCOPED_TRACE(name.constData());
        RawClient client;
        QElapsedTimer answered;
        answered.start();
        client.Send(Request(Tftp::kRrq, name), server.Port());
        const auto answer = client.Next();
        ASSERT_TRUE(answer);
        EXPECT_LT(answered.elapsed(), CTftpServer::kWaitMs) << "not at once: after a wait of the server's";
        EXPECT_EQ(answer->data(), notFound);
        EXPECT_EQ(answer->senderPort(), server.Port());
        EXPECT_FALSE(client.Next(300)) << "nothing more";
        EXPECT_FALSE(server.IsBusy());
    };
    for (const QByteArray& name : names) {
        refused(name);
    }
    server.ClearOffer();
    refused("Linux_uImage_R1.0.03");
}

// The step's image is gone (deleted, or replaced by a folder or a FIFO) when the repeater asks for it: the
// request gets an ERROR "file not found" (code 1) at once, the transfer ends undelivered, and once the image
// is back the same request is served.
TEST_F(TftpServerTest, AnOfferedImageThatIsGoneIsNamedNotFoundAtOnce) {
    const QByteArray notFound = QByteArray::fromHex("00050001") + "file not found" + '\0';
    const struct {
        const char* what;
        std::function<void(const QString&)> spoil;
    } cases[] = {
        {"deleted", [](const QString& path) { QFile::remove(path); }},
        {"a folder",
         [](const QString& path) {
             QFile::remove(path);
             QDir().mkdir(path);
         }},
        {"a FIFO",
         [](const QString& path) {
             QFile::remove(path);
             ::mkfifo(QFile::encodeName(path).constData(), 0600); // nobody writes to it
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OfferKernel(700);
        const QString path = dir.filePath(QStringLiteral("Linux_uImage_R1.0.03"));
        c.spoil(path);
        QSignalSpy delivered(&server, &CTftpServer::Delivered);
        QSignalSpy failed(&server, &CTftpServer::TransferFailed);
        RawClient client;
        QElapsedTimer answered;
        answered.start();
        client.Send(Request(Tftp::kRrq, "Linux_uImage_R1.0.03"), server.Port());
        const auto answer = client.Next();
        ASSERT_TRUE(answer);
        EXPECT_LT(answered.elapsed(), CTftpServer::kWaitMs) << "not at once: after a wait of the server's";
        EXPECT_EQ(answer->data(), notFound);
        EXPECT_FALSE(client.Next(300)) << "nothing more";
        EXPECT_FALSE(server.IsBusy());
        EXPECT_EQ(failed.count(), 1);
        EXPECT_EQ(delivered.count(), 0);

        QDir().rmdir(path);
        QFile::remove(path);
        OfferKernel(700); // the image is back
        RawClient again;
        EXPECT_EQ(Fetch(again, "Linux_uImage_R1.0.03"), image);
        ASSERT_TRUE(WaitForTransfer([&] { return !server.IsBusy(); })); // the last ACK taken
    }
}

TEST_F(TftpServerTest, AForeignPeerGetsNoAnswer) {
    OfferKernel(100);
    RawClient foreign(QHostAddress(QStringLiteral("127.0.0.2")));
    ASSERT_EQ(foreign.socket.state(), QAbstractSocket::BoundState);
    foreign.Send(Request(Tftp::kRrq, "Linux_uImage_R1.0.03"), server.Port());
    foreign.Send(Tftp::BuildTftpAck(1), server.Port());
    EXPECT_FALSE(foreign.Next(400));
    EXPECT_FALSE(server.IsBusy());
}

// RFC 1350: an error packet is neither acknowledged nor answered, on the server's port or on a transfer's
// port from a stranger; the transfer goes on.
TEST_F(TftpServerTest, AnErrorPacketIsNeverAnswered) {
    RawClient client;
    client.Send(Tftp::BuildTftpError(Tftp::kNotDefined, "oops"), server.Port());
    EXPECT_FALSE(client.Next(300));

    OfferKernel(1000);
    client.Send(Request(Tftp::kRrq, "Linux_uImage_R1.0.03"), server.Port());
    auto block1 = client.Next();
    ASSERT_TRUE(block1);
    RawClient stranger;
    stranger.Send(Tftp::BuildTftpError(Tftp::kUnknownTransferId, "Unknown transfer ID"),
                  block1->senderPort());
    EXPECT_FALSE(stranger.Next(300));
    EXPECT_TRUE(server.IsBusy());
    client.Send(Tftp::BuildTftpAck(1), block1->senderPort());
    auto block2 = client.Next();
    ASSERT_TRUE(block2);
    EXPECT_EQ(*Tftp::PacketBlock(block2->data()), 2);
}

TEST_F(TftpServerTest, AnythingButARequestOnTheServerPortIsIllegal) {
    const QByteArray datagrams[] = {Tftp::BuildTftpAck(1), QByteArray::fromHex("0001") + "kernel",
                                    QByteArray(1, '\0'), QByteArray::fromHex("0009")};
    for (const QByteArray& datagram : datagrams) {
        RawClient client;
        client.Send(datagram, server.Port());
        auto answer = client.Next();
        ASSERT_TRUE(answer) << datagram.toHex().constData();
        EXPECT_EQ(answer->data(), Tftp::BuildTftpError(4, "llegal TFTP operation"));
    }
}

// The transfer belongs to the port that asked: an ACK from another port of the same host gets "Unknown
// transfer ID" and moves nothing; the block then goes out again after the wait.
TEST_F(TftpServerTest, AnAckFromAnotherPortIsAnUnknownTransferId) {
    OfferKernel(1000);
    server.SetTiming(300, 3);
    RawClient client;
    RawClient other;
    client.Send(Request(Tftp::kRrq, "Linux_uImage_R1.0.03"), server.Port());
    auto first = client.Next();
    ASSERT_TRUE(first);
    EXPECT_EQ(*Tftp::PacketBlock(first->data()), 1);
    other.Send(Tftp::BuildTftpAck(1), first->senderPort());
    auto error = other.Next();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->data(), Tftp::BuildTftpError(5, "Unknown transfer ID"));
    auto again = client.Next();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->data(), first->data());
    client.Send(Tftp::BuildTftpAck(1), first->senderPort());
    auto second = client.Next();
    while (second && second->data() == first->data()) { // sent again before the ACK came
        second = client.Next();
    }
    ASSERT_TRUE(second);
    EXPECT_EQ(*Tftp::PacketBlock(second->data()), 2);
}

// Ten repeated earlier ACKs are borne (no resend for them); the eleventh ends the transfer undelivered.
TEST_F(TftpServerTest, TheEleventhDuplicateAckEndsTheTransfer) {
    for (int duplicates : {10, 11}) {
        SCOPED_TRACE(duplicates);
        OfferKernel(2000);
        QSignalSpy delivered(&server, &CTftpServer::Delivered);
        QSignalSpy failed(&server, &CTftpServer::TransferFailed);
        RawClient client;
        client.Send(Request(Tftp::kRrq, "Linux_uImage_R1.0.03"), server.Port());
        auto block1 = client.Next();
        ASSERT_TRUE(block1);
        const quint16 tid = block1->senderPort();
        client.Send(Tftp::BuildTftpAck(1), tid);
        ASSERT_TRUE(client.Next());
        for (int i = 0; i < duplicates; ++i) {
            client.Send(Tftp::BuildTftpAck(1), tid);
        }
        EXPECT_FALSE(client.Next(200)) << "a repeated ACK makes no resend";
        if (duplicates == 10) {
            client.Send(Tftp::BuildTftpAck(2), tid);
            auto block3 = client.Next();
            ASSERT_TRUE(block3);
            EXPECT_EQ(*Tftp::PacketBlock(block3->data()), 3);
            EXPECT_TRUE(server.IsBusy());
            EXPECT_TRUE(failed.isEmpty());
        } else {
            ASSERT_TRUE(WaitForTransfer([&] { return failed.count() == 1; }));
            client.Send(Tftp::BuildTftpAck(2), tid);
            EXPECT_FALSE(client.Next(1000)) << "the transfer is over";
            EXPECT_FALSE(server.IsBusy());
            EXPECT_EQ(failed.count(), 1);
            EXPECT_TRUE(delivered.isEmpty());
        }
        server.Stop();
        ASSERT_TRUE(server.Start(kLoopback, 0));
    }
}

// The ACK of the block before the last one comes again while the last block is out (the client's answer to
// a resend): borne as for every other block, and the last ACK then delivers.
TEST_F(TftpServerTest, ARepeatedAckWhileTheLastBlockIsOutIsBorne) {
    OfferKernel(600);
    QSignalSpy delivered(&server, &CTftpServer::Delivered);
    QSignalSpy failed(&server, &CTftpServer::TransferFailed);
    RawClient client;
    client.Send(Request(Tftp::kRrq, "Linux_uImage_R1.0.03"), server.Port());
    auto block1 = client.Next();
    ASSERT_TRUE(block1);
    const quint16 tid = block1->senderPort();
    client.Send(Tftp::BuildTftpAck(1), tid);
    auto block2 = client.Next();
    ASSERT_TRUE(block2);
    ASSERT_EQ(block2->data().size(), 4 + 88) << "the last block";
    client.Send(Tftp::BuildTftpAck(1), tid);
    EXPECT_FALSE(client.Next(200)) << "a repeated ACK makes no resend";
    EXPECT_TRUE(server.IsBusy());
    client.Send(Tftp::BuildTftpAck(2), tid);
    ASSERT_TRUE(WaitForTransfer([&] { return delivered.count() == 1; }));
    EXPECT_TRUE(failed.isEmpty());
}

TEST_F(TftpServerTest, AnAckAheadOfTheBlockEndsTheTransfer) {
    OfferKernel(2000);
    QSignalSpy failed(&server, &CTftpServer::TransferFailed);
    RawClient client;
    client.Send(Request(Tftp::kRrq, "Linux_uImage_R1.0.03"), server.Port());
    auto block1 = client.Next();
    ASSERT_TRUE(block1);
    client.Send(Tftp::BuildTftpAck(5), block1->senderPort());
    ASSERT_TRUE(WaitForTransfer([&] { return failed.count() == 1; }));
    EXPECT_TRUE(failed.at(0).at(0).toString().contains(QStringLiteral("error1 ack number 5")));
}

// Without an answer a block is sent three more times, then the transfer ends; a lost block is made good.
TEST_F(TftpServerTest, ResendsALostBlockAndGivesUpAfterThreeResends) {
    OfferKernel(700);
    server.SetTiming(300, 3);
    int dropped = 0;
    server.SetSendHook([&](QByteArray& datagram) {
        // The first DATA 2 is lost on the way.
        if (Tftp::PacketOpcode(datagram) == Tftp::kData && *Tftp::PacketBlock(datagram) == 2 &&
            dropped == 0) {
            ++dropped;
            return false;
        }
        return true;
    });
    RawClient client;
    QSignalSpy delivered(&server, &CTftpServer::Delivered);
    EXPECT_EQ(Fetch(client, "Linux_uImage_R1.0.03"), image);
    EXPECT_EQ(dropped, 1);
    ASSERT_TRUE(WaitForTransfer([&] { return delivered.count() == 1; }));

    QSignalSpy failed(&server, &CTftpServer::TransferFailed);
    client.Send(Request(Tftp::kRrq, "Linux_uImage_R1.0.03"), server.Port());
    int copies = 0;
    while (client.Next(600)) {
        ++copies;
    }
    EXPECT_EQ(copies, 4);
    ASSERT_TRUE(WaitForTransfer([&] { return failed.count() == 1; }));
    EXPECT_TRUE(failed.at(0).at(0).toString().contains(QStringLiteral("time out")));
    EXPECT_EQ(delivered.count(), 1);
}

// A request for the offered image during a transfer is dropped (the client asks again after its time-out);
// one for another name is refused at once all the same.
TEST_F(TftpServerTest, ARequestDuringATransferIsDropped) {
    OfferKernel(2000);
    RawClient client;
    RawClient second;
    client.Send(Request(Tftp::kRrq, "Linux_uImage_R1.0.03"), server.Port());
    ASSERT_TRUE(client.Next());
    second.Send(Request(Tftp::kRrq, "Linux_uImage_R1.0.03"), server.Port());
    EXPECT_FALSE(second.Next(200));
    second.Send(Request(Tftp::kRrq, "fpga_R1.00.001.rbf"), server.Port());
    const auto refused = second.Next();
    ASSERT_TRUE(refused);
    EXPECT_EQ(Tftp::PacketOpcode(refused->data()), Tftp::kError);
    EXPECT_TRUE(server.IsBusy());
}

// The transfer log cannot be written (its folder is gone): the server says so once, with the file and why,
// and serves on; once it can write again, a later failure is told again.
TEST_F(TftpServerTest, ATransferLogThatCannotBeWrittenIsToldOnceAndTheTransfersGoOn) {
    const QString log = dir.filePath(QStringLiteral("gone/log.txt"));
    server.SetLogFolder(dir.filePath(QStringLiteral("gone")));
    std::vector<SafeWrite::Outcome> failures;
    QObject::connect(&server, &CTftpServer::LogFailed, &server,
                     [&](const SafeWrite::Outcome& outcome) { failures.push_back(outcome); });
    QSignalSpy delivered(&server, &CTftpServer::Delivered);
    for (int i = 0; i < 2; ++i) {
        OfferKernel(700);
        RawClient client;
        EXPECT_EQ(Fetch(client, "Linux_uImage_R1.0.03"), image);
        ASSERT_TRUE(WaitForTransfer([&] { return delivered.count() == i + 1; }));
    }
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].failure, SafeWrite::Failure::MissingFolder);
    EXPECT_EQ(failures[0].path, log);

    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("gone")));
    RawClient client;
    Fetch(client, "Linux_uImage_R1.0.03");
    ASSERT_TRUE(WaitForTransfer([&] { return delivered.count() == 3; }));
    EXPECT_EQ(failures.size(), 1u);
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("gone"))).removeRecursively());
    Fetch(client, "Linux_uImage_R1.0.03");
    ASSERT_TRUE(WaitForTransfer([&] { return delivered.count() == 4; }));
    EXPECT_EQ(failures.size(), 2u);
}

TEST_F(TftpServerTest, WritesTheTransferLogForTheOwnerOnly) {
    OfferKernel(10);
    RawClient client;
    QSignalSpy delivered(&server, &CTftpServer::Delivered);
    Fetch(client, "Linux_uImage_R1.0.03");
    ASSERT_TRUE(WaitForTransfer([&] { return delivered.count() == 1; }));
    QFile log(dir.filePath(QStringLiteral("log.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains(
        "send " + QFile::encodeName(dir.filePath(QStringLiteral("Linux_uImage_R1.0.03"))) +
        " flen=10 to 127.0.0.1"));
    EXPECT_EQ(log.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                   QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

// A file of more than 65535 blocks numbers the block after 65535 as 0, as the clients count; the progress
// counts the blocks on.
TEST_F(TftpServerTest, NumbersTheBlockAfter65535AsZero) {
    OfferKernel(65536 * 512 + 100);
    RawClient client;
    QSignalSpy delivered(&server, &CTftpServer::Delivered);
    QSignalSpy started(&server, &CTftpServer::SendStarted);
    int progress = 0;
    bool counting = true;
    QObject::connect(&server, &CTftpServer::SendProgress, &server, [&](int blocks) {
        counting = counting && blocks == progress + 1;
        progress = blocks;
    });
    client.Send(Request(Tftp::kRrq, "Linux_uImage_R1.0.03"), server.Port());
    QByteArray bytes;
    std::vector<uint16_t> numbers;
    QByteArray last;
    for (;;) {
        auto datagram = client.Next();
        ASSERT_TRUE(datagram);
        if (datagram->data() == last) {
            continue; // sent again: its ACK was late
        }
        last = datagram->data();
        const uint16_t block = *Tftp::PacketBlock(datagram->data());
        if (numbers.size() >= 65534) {
            numbers.push_back(block);
        } else {
            numbers.resize(numbers.size() + 1);
        }
        bytes += datagram->data().mid(4);
        client.Send(Tftp::BuildTftpAck(block), datagram->senderPort());
        if (datagram->data().size() < 516) {
            break;
        }
    }
    EXPECT_EQ(bytes, image);
    ASSERT_EQ(numbers.size(), 65537u);
    EXPECT_EQ(numbers[65534], 65535);
    EXPECT_EQ(numbers[65535], 0);
    EXPECT_EQ(numbers[65536], 1);
    ASSERT_TRUE(WaitForTransfer([&] { return delivered.count() == 1; }));
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.at(0).at(1).toInt(), 65537);
    EXPECT_EQ(progress, 65537);
    EXPECT_TRUE(counting) << "the progress went back";
}

class TftpUploadTest : public TftpServerTest {
protected:
    QString Target() const { return dir.filePath(QStringLiteral("arm_app_R1.00.005_chcu_config.ini")); }

    // Sends the blocks of bytes as the repeater's busybox does; the ACK numbers seen (-1: an ERROR, which
    // ends the transfer).
    std::vector<int> Put(RawClient& client, const QByteArray& bytes, bool repeatFirst = false) {
        std::vector<int> acks;
        client.Send(Request(Tftp::kWrq, "chcu_config.ini"), server.Port());
        auto ack = client.Next();
        if (!ack) {
            return acks;
        }
        acks.push_back(*Tftp::PacketBlock(ack->data()));
        const quint16 tid = ack->senderPort();
        for (int block = 1;; ++block) {
            const QByteArray data = Tftp::BuildTftpData(block, bytes.mid((block - 1) * 512, 512));
            client.Send(data, tid);
            if (block == 1 && repeatFirst) {
                client.Send(data, tid);
            }
            for (int answers = (block == 1 && repeatFirst) ? 2 : 1; answers > 0; --answers) {
                ack = client.Next();
                if (!ack) {
                    return acks;
                }
                acks.push_back(Tftp::PacketOpcode(ack->data()) == Tftp::kAck ? *Tftp::PacketBlock(ack->data())
                                                                             : -1);
            }
            if (data.size() < 516 || acks.back() < 0) { // the last block, or an ERROR ended the transfer
                return acks;
            }
        }
    }
};

TEST_F(TftpUploadTest, StoresTheConfigurationOnlyWhenAskedFor) {
    QByteArray config(1300, 'c');
    const QByteArray denied = QByteArray::fromHex("00050002") + "Access violation" + '\0';
    RawClient client;
    client.Send(Request(Tftp::kWrq, "chcu_config.ini"), server.Port());
    auto answer = client.Next();
    ASSERT_TRUE(answer) << "no upload outside the read-back, and the client is told";
    EXPECT_EQ(answer->data(), denied);

    server.AllowUpload(QStringLiteral("chcu_config.ini"), Target());
    client.Send(Request(Tftp::kWrq, "other.ini"), server.Port());
    answer = client.Next();
    ASSERT_TRUE(answer) << "only the configuration file";
    EXPECT_EQ(answer->data(), denied);
    EXPECT_FALSE(QFile::exists(Target()));
    RawClient foreign(QHostAddress(QStringLiteral("127.0.0.2")));
    foreign.Send(Request(Tftp::kWrq, "chcu_config.ini"), server.Port());
    EXPECT_FALSE(foreign.Next(300)) << "only from the repeater";

    QSignalSpy uploaded(&server, &CTftpServer::Uploaded);
    // The repeated first block is acknowledged twice and written once.
    EXPECT_EQ(Put(client, config, true), (std::vector<int>{0, 1, 1, 2, 3}));
    ASSERT_TRUE(WaitForTransfer([&] { return uploaded.count() == 1; }));
    EXPECT_EQ(uploaded.at(0).at(0).toString(), Target());
    QFile stored(Target());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), config);
}

// The configuration holds passwords and keys: it is stored for its owner only, also over an older file that
// others could read.
TEST_F(TftpUploadTest, TheUploadIsStoredForTheOwnerOnly) {
    {
        QFile old(Target());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    ASSERT_TRUE(QFile::setPermissions(Target(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
    server.AllowUpload(QStringLiteral("chcu_config.ini"), Target());
    QSignalSpy uploaded(&server, &CTftpServer::Uploaded);
    RawClient client;
    EXPECT_EQ(Put(client, QByteArray(700, 'k')), (std::vector<int>{0, 1, 2}));
    ASSERT_TRUE(WaitForTransfer([&] { return uploaded.count() == 1; }));
    EXPECT_EQ(QFile(Target()).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(TftpUploadTest, ATooLargeOrUnfinishedUploadLeavesTheOldFileWhole) {
    {
        QFile old(Target());
        old.open(QIODevice::WriteOnly);
        old.write("old");
    }
    server.AllowUpload(QStringLiteral("chcu_config.ini"), Target(), 1000);
    RawClient client;
    EXPECT_EQ(Put(client, QByteArray(1500, 'x')), (std::vector<int>{0, 1, -1}));

    server.AllowUpload(QStringLiteral("chcu_config.ini"), Target());
    server.SetTiming(300, 3);
    QSignalSpy failed(&server, &CTftpServer::TransferFailed);
    client.Send(Request(Tftp::kWrq, "chcu_config.ini"), server.Port());
    auto ack0 = client.Next();
    ASSERT_TRUE(ack0);
    client.Send(Tftp::BuildTftpData(1, QByteArray(512, 'y')), ack0->senderPort());
    ASSERT_TRUE(WaitForTransfer([&] { return failed.count() == 1; }));
    EXPECT_TRUE(failed.at(0).at(0).toString().contains(QStringLiteral("time out")));

    QFile stored(Target());
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), "old");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("chcu_config")).size(), 1);
}

// The disk that takes the upload is full: the blocks that fit the save file's buffer are acknowledged, the
// last one is not: the repeater gets an ERROR "Disk full" in its place, the server says why, and the old file
// is whole.
TEST_F(TftpUploadTest, AnUploadThatCannotBeStoredEndsWithAnErrorInPlaceOfTheLastAck) {
    FullDisk disk;
    if (!disk.Unavailable().isEmpty()) {
        GTEST_SKIP() << disk.Unavailable().toStdString();
    }
    const QString target = disk.WriteFile(QStringLiteral("arm_app_R1.00.005_chcu_config.ini"), "old");
    ASSERT_FALSE(target.isEmpty());
    ASSERT_TRUE(disk.Fill());
    server.AllowUpload(QStringLiteral("chcu_config.ini"), target);
    std::vector<SafeWrite::Outcome> failures;
    QObject::connect(&server, &CTftpServer::UploadFailed, &server,
                     [&](const SafeWrite::Outcome& outcome) { failures.push_back(outcome); });
    QSignalSpy uploaded(&server, &CTftpServer::Uploaded);
    RawClient client;
    client.Send(Request(Tftp::kWrq, "chcu_config.ini"), server.Port());
    auto ack = client.Next();
    ASSERT_TRUE(ack);
    const quint16 tid = ack->senderPort();
    const QByteArray config(1300, 'n');
    std::vector<QByteArray> answers;
    for (int block = 1; block <= 3; ++block) {
        client.Send(Tftp::BuildTftpData(block, config.mid((block - 1) * 512, 512)), tid);
        auto answer = client.Next();
        ASSERT_TRUE(answer) << "block " << block;
        answers.push_back(answer->data());
    }
    EXPECT_EQ(answers[0], Tftp::BuildTftpAck(1));
    EXPECT_EQ(answers[1], Tftp::BuildTftpAck(2));
    EXPECT_EQ(answers[2], Tftp::BuildTftpError(Tftp::kDiskFull, "Disk full or allocation exceeded"));
    EXPECT_FALSE(client.Next(300)) << "nothing more";
    EXPECT_FALSE(server.IsBusy());
    EXPECT_EQ(uploaded.count(), 0);
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].failure, SafeWrite::Failure::DiskFull);
    EXPECT_EQ(failures[0].path, target);
    QFile stored(target);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), "old");
}

// The upload's file cannot even be made (its folder is missing, this user may not write there, a FIFO or a
// link to a device stands where it goes): the repeater is told at once with the ERROR of the cause, as for a
// write that fails (never "file already exists"), the server says which file and why, and nothing is left
// there (nor replaced).
TEST_F(TftpUploadTest, AnUploadWhoseFileCannotBeMadeIsRefusedByItsCause) {
    const struct {
        RefusedTarget::Place place;
        QByteArray error;
        SafeWrite::Failure failure;
    } cases[] = {
        {RefusedTarget::Place::MissingFolder,
         Tftp::BuildTftpError(Tftp::kNotDefined, "The file could not be stored"),
         SafeWrite::Failure::MissingFolder},
        {RefusedTarget::Place::LockedFolder, Tftp::BuildTftpError(Tftp::kAccessViolation, "Access violation"),
         SafeWrite::Failure::NoPermission},
        {RefusedTarget::Place::Fifo, Tftp::BuildTftpError(Tftp::kNotDefined, "The file could not be stored"),
         SafeWrite::Failure::NotAFile},
        {RefusedTarget::Place::FifoLink,
         Tftp::BuildTftpError(Tftp::kNotDefined, "The file could not be stored"),
         SafeWrite::Failure::NotAFile},
        {RefusedTarget::Place::DeviceLink,
         Tftp::BuildTftpError(Tftp::kNotDefined, "The file could not be stored"),
         SafeWrite::Failure::NotAFile},
    };
    for (const auto& c : cases) {
        RefusedTarget target(c.place, QStringLiteral("arm_app_R1.00.005_chcu_config.ini"), "old");
        SCOPED_TRACE(target.What());
        if (!target.Unavailable().isEmpty()) {
            GTEST_SKIP() << target.Unavailable().toStdString();
        }
        server.AllowUpload(QStringLiteral("chcu_config.ini"), target.Path());
        std::vector<SafeWrite::Outcome> failures;
        const QMetaObject::Connection told =
            QObject::connect(&server, &CTftpServer::UploadFailed, &server,
                             [&](const SafeWrite::Outcome& outcome) { failures.push_back(outcome); });
        {
            const auto refused = target.Refuse();
            RawClient client;
            client.Send(Request(Tftp::kWrq, "chcu_config.ini"), server.Port());
            const auto answer = client.Next();
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->data(), c.error);
            EXPECT_FALSE(client.Next(300)) << "nothing more";
        }
        QObject::disconnect(told);
        EXPECT_FALSE(server.IsBusy());
        ASSERT_EQ(failures.size(), 1u);
        EXPECT_EQ(failures[0].failure, c.failure);
        EXPECT_EQ(failures[0].path, target.Path());
        EXPECT_TRUE(target.Untouched());
    }
}

// Runs the client to its end while the server answers in this thread; false (the client killed) when it has
// not ended within timeoutMs.
bool RunToEnd(QProcess& process, int timeoutMs) {
    if (process.state() != QProcess::NotRunning) {
        QEventLoop loop;
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        loop.exec();
    }
    if (process.state() == QProcess::NotRunning) {
        return true;
    }
    process.kill();
    process.waitForFinished();
    return false;
}

enum class Transfer { Get, Put };

// The arguments that make the client fetch name into local (Get) or upload local as name (Put).
QStringList ClientArguments(const QString& client, quint16 port, Transfer transfer, const QString& name,
                            const QString& local) {
    const QString host = QStringLiteral("127.0.0.1");
    const QString p = QString::number(port);
    const bool get = transfer == Transfer::Get;
    if (client == QLatin1String("curl")) {
        return {QStringLiteral("-s"), get ? QStringLiteral("-o") : QStringLiteral("-T"), local,
                QStringLiteral("tftp://%1:%2/%3").arg(host, p, name)};
    }
    if (client == QLatin1String("tftp")) {
        return {QStringLiteral("-m"),
                QStringLiteral("binary"),
                host,
                p,
                QStringLiteral("-c"),
                get ? QStringLiteral("get") : QStringLiteral("put"),
                get ? name : local,
                get ? local : name};
    }
    const QStringList arguments = {get ? QStringLiteral("-g") : QStringLiteral("-p"),
                                   QStringLiteral("-r"),
                                   name,
                                   QStringLiteral("-l"),
                                   local,
                                   host,
                                   p};
    // atftp takes them as they are, busybox after the name of its applet.
    return client == QLatin1String("atftp") ? arguments : QStringList{QStringLiteral("tftp")} + arguments;
}

// Real TFTP clients fetch the offered image over loopback and get it byte for byte.
class TftpClientTest : public TftpServerTest, public ::testing::WithParamInterface<const char*> {
protected:
    QString Client() const { return QString::fromLatin1(GetParam()); }
    // The client's program, empty when it is not installed.
    QString Program() const { return QStandardPaths::findExecutable(Client()); }
    // Runs the client to fetch name into out; false when it did not start, or did not end within timeoutMs.
    bool RunClient(QProcess& process, const QString& name, const QString& out, int timeoutMs) {
        process.start(Program(), ClientArguments(Client(), server.Port(), Transfer::Get, name, out));
        return process.waitForStarted() && RunToEnd(process, timeoutMs);
    }
};

TEST_P(TftpClientTest, FetchesTheImageWhole) {
    if (Program().isEmpty()) {
        GTEST_SKIP() << GetParam() << " is not installed (tools/install-deps installs it)";
    }
    for (int size : {0, 512, 1024, 70001}) {
        SCOPED_TRACE(size);
        OfferKernel(size, QStringLiteral("fpga_R1.00.001.rbf"));
        const QString out = dir.filePath(QStringLiteral("fetched_%1").arg(size));
        QSignalSpy delivered(&server, &CTftpServer::Delivered);
        QProcess process;
        ASSERT_TRUE(RunClient(process, QStringLiteral("fpga_R1.00.001.rbf"), out, 20000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        QFile fetched(out);
        ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
        EXPECT_TRUE(fetched.readAll() == image);
        EXPECT_TRUE(WaitForTransfer([&] { return delivered.count() == 1; }));
    }
}

// A real client asking for what the server cannot give (the step's image after it was deleted, a name no
// step offers, anything while none offers an image) is told so at once and ends with a failure, rather than
// asking again and again until its own time-outs give up.
TEST_P(TftpClientTest, WhatIsNotOfferedEndsTheFetchAtOnce) {
    if (Program().isEmpty()) {
        GTEST_SKIP() << GetParam() << " is not installed (tools/install-deps installs it)";
    }
    const QString offered = QStringLiteral("fpga_R1.00.001.rbf");
    const struct {
        const char* what;
        bool offer;
        bool removeImage;
        QString asked;
        int transfersFailed; // of each request: the step's own transfer fails; one for something else is none
    } cases[] = {
        {"the step's image is gone", true, true, offered, 1},
        {"another image offered", true, false, QStringLiteral("dsp_R1.00.001.out"), 0},
        {"nothing offered", false, false, offered, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.offer) {
            OfferKernel(1000, offered);
        } else {
            server.ClearOffer();
        }
        if (c.removeImage) {
            ASSERT_TRUE(QFile::remove(dir.filePath(offered)));
        }
        QSignalSpy failed(&server, &CTftpServer::TransferFailed);
        // Each request the client made gets one. A client whose own first wait runs out before the refusal
        // reaches it (busybox's is short, and a loaded machine answers late) asks again, and is refused
        // again.
        int refusals = 0;
        server.SetSendHook([&](QByteArray& datagram) {
            refusals += datagram == Tftp::BuildTftpError(Tftp::kFileNotFound, "file not found") ? 1 : 0;
            return true;
        });
        const QString out = dir.filePath(QStringLiteral("fetched"));
        QProcess process;
        ASSERT_TRUE(RunClient(process, c.asked, out, 20000)) << GetParam() << " still asks after 20 s";
        EXPECT_GE(refusals, 1) << "the client's request was not refused";
        const QByteArray said = process.readAllStandardError() + process.readAllStandardOutput();
        // tftp-hpa says the error and exits with 0; the others fail.
        EXPECT_TRUE(process.exitCode() != 0 || said.contains("not found")) << said.toStdString();
        EXPECT_EQ(failed.count(), c.transfersFailed * refusals);
        EXPECT_FALSE(server.IsBusy());
    }
}

// A real client's upload that the PC cannot store (its disk is full) fails for the client: the server
// answers the last block with an ERROR, never with its ACK.
TEST_P(TftpClientTest, AnUploadThatCannotBeStoredFailsForTheClient) {
    if (Program().isEmpty()) {
        GTEST_SKIP() << GetParam() << " is not installed (tools/install-deps installs it)";
    }
    const QString local = dir.filePath(QStringLiteral("chcu_config.ini"));
    {
        QFile file(local);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(1300, 'n'));
    }
    FullDisk disk;
    if (!disk.Unavailable().isEmpty()) {
        GTEST_SKIP() << disk.Unavailable().toStdString();
    }
    const QString target = disk.WriteFile(QStringLiteral("arm_app_R1.00.005_chcu_config.ini"), "old");
    ASSERT_FALSE(target.isEmpty());
    ASSERT_TRUE(disk.Fill());
    server.AllowUpload(QStringLiteral("chcu_config.ini"), target);
    int failures = 0;
    QObject::connect(&server, &CTftpServer::UploadFailed, &server,
                     [&](const SafeWrite::Outcome&) { ++failures; });
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(Program(), ClientArguments(Client(), server.Port(), Transfer::Put,
                                             QStringLiteral("chcu_config.ini"), local));
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(RunToEnd(process, 20000)) << GetParam() << " did not end";
    const QByteArray said = process.readAllStandardError() + process.readAllStandardOutput();
    // tftp-hpa says the error and exits with 0; the others fail.
    EXPECT_TRUE(process.exitCode() != 0 || said.contains("Disk full")) << said.toStdString();
    EXPECT_EQ(failures, 1);
    QFile stored(target);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), "old");
}

INSTANTIATE_TEST_SUITE_P(Clients, TftpClientTest, ::testing::Values("curl", "tftp", "atftp", "busybox"),
                         [](const auto& info) { return std::string(info.param); });

QByteArray Sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// An image of more than 65535 blocks (33 MiB and a bit): the block number goes round to 0 as the client
// expects, and the file arrives whole, checked by its hash. Each such fetch takes some 20 s under the
// sanitizers, so two clients fetch at this size: busybox, whose tftp the repeater's shell runs, and curl,
// which never ended on a wrong block number; tftp-hpa and atftp fetch the smaller images above.
class TftpLargeImageTest : public TftpClientTest {};

TEST_P(TftpLargeImageTest, FetchesAnImageOfMoreThan65535BlocksWhole) {
    if (Program().isEmpty()) {
        GTEST_SKIP() << GetParam() << " is not installed (tools/install-deps installs it)";
    }
    constexpr qsizetype kSize = 33 * 1024 * 1024 + 321;
    QByteArray bytes(kSize, Qt::Uninitialized);
    QRandomGenerator random(47);
    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), kSize / 4);
    const QString name = QStringLiteral("rootfs_R1.00.001.jffs2");
    const QString path = dir.filePath(name);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), kSize);
    }
    server.Offer(kKernelEntry, name, path);
    QSignalSpy delivered(&server, &CTftpServer::Delivered);
    int progress = 0;
    QObject::connect(&server, &CTftpServer::SendProgress, &server, [&](int blocks) { progress = blocks; });
    const QString out = dir.filePath(QStringLiteral("fetched"));
    QProcess process;
    ASSERT_TRUE(RunClient(process, name, out, 300000)) << GetParam() << " did not end";
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    QFile fetched(out);
    ASSERT_TRUE(fetched.open(QIODevice::ReadOnly));
    EXPECT_EQ(Sha256(fetched.readAll()), Sha256(bytes));
    EXPECT_TRUE(WaitForTransfer([&] { return delivered.count() == 1; }));
    EXPECT_EQ(progress, kSize / 512 + 1);
}

INSTANTIATE_TEST_SUITE_P(Clients, TftpLargeImageTest, ::testing::Values("curl", "busybox"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
