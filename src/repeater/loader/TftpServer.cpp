/*
 * Sends one offered file to, or stores one expected file from, a single known peer over UDP.
 * Requests arrive on the listening socket and are matched against the current offer or upload; an
 * accepted one gets a Transfer with its own socket and timer. From then on ReadTransfer drives it
 * through OnAck or OnData, while OnWaitOver repeats the packet last sent. Every started transfer
 * finishes in EndTransfer, which clears transfer_ before it emits the result. Until SetPeer has
 * named the peer, all requests are ignored.
 */
#include "repeater/loader/TftpServer.h"

#include "platform/RegularFile.h"
#include "platform/SafeWrite.h"
#include "repeater/loader/LoaderLog.h"
#include "repeater/loader/TftpPackets.h"

#include <QFile>
#include <QNetworkDatagram>
#include <QSaveFile>
#include <QTimer>
#include <QUdpSocket>

namespace {

// Applies to requests on the listening socket; a longer one is answered with an error and not
// parsed.
constexpr int kMaxDatagram = 1024;

// Tells on the 16-bit circle whether ack lies behind sent, by less than half the range. With sent
// 2 and ack 65534 the distance is 4, so it is earlier; with sent 3 and ack 5 it is 65534, so it is
// not. Equal numbers give false.
bool IsEarlierBlock(uint16_t ack, uint16_t sent) {
    const int behind = (sent - ack) & 0xFFFF;
    return behind > 0 && behind < 0x8000;
}

// The ERROR an upload that could not be stored is answered with (RFC 1350's codes).
QByteArray StoreError(const SafeWrite::Outcome& outcome) {
    switch (outcome.failure) {
    case SafeWrite::Failure::DiskFull:
        return Tftp::BuildTftpError(Tftp::kDiskFull, "Disk full or allocation exceeded");
    case SafeWrite::Failure::NoPermission:
    case SafeWrite::Failure::ReadOnlyDisk:
        return Tftp::BuildTftpError(Tftp::kAccessViolation, "Access violation");
    default:
        return Tftp::BuildTftpError(Tftp::kNotDefined, "The file could not be stored");
    }
}

} // namespace

// The state of the one running transfer, used by both directions. BeginTransfer makes it and
// EndTransfer destroys it; transfer_ being set is what makes the server busy.
struct CTftpServer::Transfer {
    bool upload = false;
    // Both are deleted later: a transfer often ends inside one of their own signals.
    struct Later {
        void operator()(QObject* object) const { object->deleteLater(); }
    };
    std::unique_ptr<QUdpSocket, Later> socket;
    std::unique_ptr<QTimer, Later> wait;
    QHostAddress client;
    quint16 clientPort = 0;
    QString path;
    int entry = -1;
    // Send: the file, the packet in flight and its block number (which goes round after 65535), how many
    // blocks went out (which does not), bytes sent, repeated earlier ACKs.
    QFile file;
    qint64 size = 0;
    qint64 sent = 0;
    uint16_t block = 0;
    qint64 blocksSent = 0;
    // Set when the block in flight is shorter than 512 bytes, so that its ACK completes the send.
    bool last = false;
    // Kept exactly as built, so that a resend needs no second read of the file: the DATA in
    // flight, or the last ACK of an upload.
    QByteArray packet;
    int earlierAcks = 0;
    int resent = 0;
    // Receive: the temporary file, the last block written (block) and whether any was.
    std::unique_ptr<QSaveFile> save;
    qint64 received = 0;
    bool written = false;
};

CTftpServer::CTftpServer(QObject* parent) : QObject(parent) {}

CTftpServer::~CTftpServer() {
    Stop();
}

// Any earlier socket and transfer are given up first, so a failed bind leaves the server unbound
// rather than on its old address.
bool CTftpServer::Start(const QHostAddress& address, quint16 port, QString* error) {
    Stop();
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(address, port)) {
        bindError_ = socket->error();
        if (error) {
            *error =
                QStringLiteral("bind %1:%2: %3").arg(address.toString()).arg(port).arg(socket->errorString());
        }
        return false;
    }
    server_ = std::move(socket);
    connect(server_.get(), &QUdpSocket::readyRead, this, &CTftpServer::ReadServer);
    return true;
}

// A transfer under way ends as failed and says so through TransferFailed. Start and the destructor
// come through here too.
void CTftpServer::Stop() {
    if (transfer_) {
        EndTransfer(false, QStringLiteral("-----------closed "));
    }
    server_.reset();
}

bool CTftpServer::IsBound() const {
    return server_ && server_->state() == QAbstractSocket::BoundState;
}

quint16 CTftpServer::Port() const {
    // After a bind to port 0 this is the port the system chose, not the one passed to Start.
    return server_ ? server_->localPort() : 0;
}

QHostAddress CTftpServer::Address() const {
    return server_ ? server_->localAddress() : QHostAddress();
}

void CTftpServer::SetPeer(const QHostAddress& repeater) {
    peer_ = repeater;
}

// Takes effect with the next read request. A send already running keeps the path and entry it took
// when it began.
void CTftpServer::Offer(int entry, const QString& fileName, const QString& fullPath) {
    offerEntry_ = entry;
    offerName_ = fileName;
    offerPath_ = fullPath;
}

void CTftpServer::ClearOffer() {
    // An entry below zero makes HandleRequest refuse every read request.
    Offer(-1, {}, {});
}

void CTftpServer::AllowUpload(const QString& fileName, const QString& targetPath, qint64 maxBytes) {
    uploadName_ = fileName;
    uploadTarget_ = targetPath;
    uploadMax_ = maxBytes;
}

void CTftpServer::ClearUpload() {
    // uploadMax_ is left as it is, because OnData still checks an upload already running against
    // it.
    uploadName_.clear();
    uploadTarget_.clear();
}

bool CTftpServer::IsBusy() const {
    return transfer_ != nullptr;
}

void CTftpServer::SetTiming(int waitMs, int resends) {
    waitMs_ = waitMs;
    resends_ = resends;
}

void CTftpServer::SetLogFolder(const QString& folder) {
    logFolder_ = folder;
    // A new folder gets its own first report of a failure.
    logFailureTold_ = false;
}

void CTftpServer::SetSendHook(std::function<bool(QByteArray&)> hook) {
    sendHook_ = std::move(hook);
}

void CTftpServer::Log(const QString& line) {
    if (!logFolder_) {
        return;
    }
    const SafeWrite::Outcome outcome =
        LoaderLog::Append(*logFolder_, QLatin1String(kLogName), QByteArray(line.toUtf8() + '\n'));
    if (outcome) {
        logFailureTold_ = false;
    } else if (!logFailureTold_) {
        // A run of failed writes is reported once; the next line that is written arms the report
        // again.
        logFailureTold_ = true;
        emit LogFailed(outcome);
    }
}

// The datagram is taken by value, so the hook may change its bytes without touching the packet
// kept for a resend. When the hook returns false nothing goes out, as if the network had lost it.
void CTftpServer::Transmit(QUdpSocket* socket, QByteArray datagram, const QHostAddress& to, quint16 port) {
    if (sendHook_ && !sendHook_(datagram)) {
        return;
    }
    socket->writeDatagram(datagram, to, port);
}

void CTftpServer::Refuse(const QHostAddress& to, quint16 port, uint16_t code, const QByteArray& message) {
    // The error leaves from the listening socket, since a refused request never gets a transfer of
    // its own.
    Transmit(server_.get(), Tftp::BuildTftpError(code, message), to, port);
}

void CTftpServer::ReadServer() {
    while (server_ && server_->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = server_->receiveDatagram();
        const QHostAddress from = datagram.senderAddress();
        // Only the repeater is answered; anyone else gets nothing, not even an error.
        if (peer_.isNull() || !from.isEqual(peer_, QHostAddress::TolerantConversion)) {
            continue;
        }
        const quint16 port = static_cast<quint16>(datagram.senderPort());
        const QByteArray data = datagram.data();
        if (Tftp::PacketOpcode(data) == Tftp::kError) {
            continue; // an error is never answered, not even with an error
        }
        if (data.size() > kMaxDatagram || !Tftp::ParseTftpRequest(data)) {
            Refuse(from, port, Tftp::kIllegalOperation, "llegal TFTP operation");
            continue;
        }
        HandleRequest(data, from, port);
    }
}

void CTftpServer::HandleRequest(const QByteArray& datagram, const QHostAddress& from, quint16 port) {
    // The caller has already parsed this datagram with success; dereferencing the result relies on
    // that.
    const Tftp::Request request = *Tftp::ParseTftpRequest(datagram);
    // Only the file of the current step, by its exact name, and only the upload the loader waits for: any
    // other request is refused at once, so that the client ends rather than asking again until its own
    // time-outs give up. The name is never turned into a path.
    const QString name = QString::fromUtf8(request.name);
    const bool plain = Tftp::IsPlainTftpName(request.name);
    // The names are checked before transfer_, so a wrong name is refused even while another
    // transfer runs.
    if (request.opcode == Tftp::kRrq &&
        (!plain || offerEntry_ < 0 || offerName_.isEmpty() || name != offerName_)) {
        Refuse(from, port, Tftp::kFileNotFound, "file not found");
        return;
    }
    if (request.opcode == Tftp::kWrq &&
        (!plain || uploadName_.isEmpty() || uploadTarget_.isEmpty() || name != uploadName_)) {
        Refuse(from, port, Tftp::kAccessViolation, "Access violation");
        return;
    }
    // One transfer at a time; a request meanwhile is dropped and the client asks again after its time-out.
    if (transfer_) {
        return;
    }
    if (request.opcode == Tftp::kRrq) {
        StartSend(from, port);
    } else {
        StartReceive(from, port);
    }
}

// Gives the transfer its own socket, whose port identifies it to the client, and installs it as
// transfer_. Returns null when the socket cannot be bound; the server is then not busy and the
// client has been sent nothing.
CTftpServer::Transfer* CTftpServer::BeginTransfer(const QHostAddress& from, quint16 port, const QString& path,
                                                  bool upload) {
    auto transfer = std::make_unique<Transfer>();
    transfer->upload = upload;
    transfer->socket.reset(new QUdpSocket);
    transfer->wait.reset(new QTimer);
    // The same local address as the listening socket, so the client hears from the address it
    // asked; port 0 lets the system choose a free port.
    if (!transfer->socket->bind(server_->localAddress(), 0)) {
        return nullptr;
    }
    transfer->client = from;
    transfer->clientPort = port;
    transfer->path = path;
    transfer_ = std::move(transfer);
    Transfer& t = *transfer_;
    connect(t.socket.get(), &QUdpSocket::readyRead, this, &CTftpServer::ReadTransfer);
    // One shot for each wait: whoever sends a new packet starts it again, and OnWaitOver does so
    // after a resend.
    t.wait->setSingleShot(true);
    connect(t.wait.get(), &QTimer::timeout, this, &CTftpServer::OnWaitOver);
    return &t;
}

void CTftpServer::StartSend(const QHostAddress& from, quint16 port) {
    Transfer* begun = BeginTransfer(from, port, offerPath_, false);
    if (!begun) {
        return;
    }
    Transfer& t = *begun;
    // Copied now, so that Delivered names the entry this send began with even if another file is
    // offered meanwhile.
    t.entry = offerEntry_;

    // The image of the step that is gone (or no longer a regular file) is named not found at once, so that
    // the client ends rather than asking again and again.
    if (!RegularFile::Open(t.file, t.path)) {
        Transmit(t.socket.get(), Tftp::BuildTftpError(Tftp::kFileNotFound, "file not found"), t.client,
                 t.clientPort);
        EndTransfer(false, QStringLiteral("file %1 not found").arg(t.path));
        return;
    }
    t.size = t.file.size();
    // The total counts the short block that ends the transfer: 1000 bytes make 2 blocks, 1024 make
    // 3 with an empty last one, and an empty file makes 1.
    emit SendStarted(t.path, static_cast<int>(t.size / Tftp::kBlockSize + 1));
    // The first DATA block is number 1, and it is itself the answer to a read request.
    t.block = 1;
    SendBlock();
}

// Reads the next 512 bytes and sends them under the number already in t.block, which the caller
// sets beforehand. The file is read strictly forward, so this is for new blocks only; a repeat
// goes out from t.packet.
void CTftpServer::SendBlock() {
    Transfer& t = *transfer_;
    const QByteArray data = t.file.read(Tftp::kBlockSize);
    // A short read is accepted only at the end of the file. Sent after a read error, a short block
    // would tell the client that the file is complete.
    if (data.size() < Tftp::kBlockSize && !t.file.atEnd()) {
        EndTransfer(false, QStringLiteral("-----------error read file %1").arg(t.block));
        return;
    }
    t.sent += data.size();
    ++t.blocksSent;
    // A file of 1024 bytes goes out as 512, 512 and 0 bytes: the empty block is needed, as only a
    // short one ends the transfer.
    t.last = data.size() < Tftp::kBlockSize;
    t.packet = Tftp::BuildTftpData(t.block, data);
    t.earlierAcks = 0;
    t.resent = 0;
    Transmit(t.socket.get(), t.packet, t.client, t.clientPort);
    emit SendProgress(static_cast<int>(t.blocksSent));
    t.wait->start(waitMs_);
}

void CTftpServer::StartReceive(const QHostAddress& from, quint16 port) {
    Transfer* begun = BeginTransfer(from, port, uploadTarget_, true);
    if (!begun) {
        return;
    }
    Transfer& t = *begun;

    t.save = std::make_unique<QSaveFile>(t.path);
    // The repeater's configuration holds passwords and keys: readable by the owner only, whatever the old
    // file allowed.
    if (const SafeWrite::Outcome opened = SafeWrite::Open(*t.save, SafeWrite::Access::OwnerOnly); !opened) {
        UploadNotStored(opened, QStringLiteral("-----------cannot write %1").arg(t.path));
        return;
    }
    // ACK 0 accepts the write request, and OnData then expects block 1.
    t.block = 0;
    t.packet = Tftp::BuildTftpAck(0);
    Transmit(t.socket.get(), t.packet, t.client, t.clientPort);
    t.wait->start(waitMs_);
}

void CTftpServer::ReadTransfer() {
    // transfer_ is tested again on each pass, because handling a datagram may have ended the
    // transfer and closed its socket.
    while (transfer_ && transfer_->socket->hasPendingDatagrams()) {
        Transfer& t = *transfer_;
        const QNetworkDatagram datagram = t.socket->receiveDatagram();
        const QHostAddress from = datagram.senderAddress();
        // Datagrams from other hosts are dropped here without an answer and do not count as a sign
        // of life from the client.
        if (!from.isEqual(t.client, QHostAddress::TolerantConversion)) {
            continue;
        }
        const quint16 port = static_cast<quint16>(datagram.senderPort());
        if (port != t.clientPort) {
            // The transfer belongs to the port that asked for it; a stray error is dropped unanswered.
            if (Tftp::PacketOpcode(datagram.data()) == Tftp::kError) {
                continue;
            }
            Transmit(t.socket.get(), Tftp::BuildTftpError(Tftp::kUnknownTransferId, "Unknown transfer ID"),
                     from, port);
            continue;
        }
        const QByteArray data = datagram.data();
        // Any datagram from the client's own address and port starts the count afresh, so the
        // limit in OnWaitOver is on waits in a row without one.
        t.resent = 0;
        const uint16_t opcode = Tftp::PacketOpcode(data);
        // The client has given up, so the transfer ends and no error goes back.
        if (opcode == Tftp::kError) {
            EndTransfer(false, QStringLiteral("-----------client error "));
        } else if (!t.upload && opcode == Tftp::kAck && data.size() >= 4) {
            OnAck(*Tftp::PacketBlock(data));
        } else if (t.upload && opcode == Tftp::kData && data.size() >= 4 &&
                   data.size() <= 4 + Tftp::kBlockSize) {
            OnData(data);
        }
    }
}

void CTftpServer::OnAck(uint16_t block) {
    Transfer& t = *transfer_;
    if (block == t.block) {
        if (t.last) {
            Log(QStringLiteral("send %1 flen=%2 to %3").arg(t.path).arg(t.sent).arg(t.client.toString()));
            EndTransfer(true);
            return;
        }
        // Moves on only after the ACK of the block in flight, so one block at most is outstanding.
        // After 65535 comes 0.
        t.block = Tftp::NextTftpBlock(t.block);
        SendBlock();
        return;
    }
    // An earlier block's ACK again (the client's answer to a resend) is borne, for the last block as for any
    // other.
    if (IsEarlierBlock(block, t.block)) {
        // No block is sent in answer to an old ACK: resending is left to the timer, or each
        // doubled ACK would double the traffic after it. SendBlock clears the count, so the limit
        // holds for each block separately.
        if (++t.earlierAcks <= kMaxEarlierAcks) {
            Log(QStringLiteral("-----------block resend %1").arg(block));
            return;
        }
        EndTransfer(false, QStringLiteral("-----------block resend %1").arg(block));
        return;
    }
    // The ACK names a block that was not sent yet, such as 7 while 5 is in flight; the two sides
    // no longer agree, so the send ends.
    const QString line = t.last ? QStringLiteral("-----------error2 ack number %1")
                                : QStringLiteral("-----------error1 ack number %1");
    EndTransfer(false, line.arg(block));
}

void CTftpServer::OnData(const QByteArray& datagram) {
    Transfer& t = *transfer_;
    const uint16_t block = *Tftp::PacketBlock(datagram);
    // Before the first DATA, t.block is 0 only because of the ACK to the request, so a DATA 0 must
    // not pass for a repeat. Once the numbers have wrapped, block 0 is a real one and written is
    // true.
    if (block == t.block && t.written) {
        // The client missed our ACK: answer again, write nothing.
        Transmit(t.socket.get(), t.packet, t.client, t.clientPort);
        return;
    }
    // Only the next block in order is written; any other is dropped, and the timer repeats the
    // last ACK.
    if (block != Tftp::NextTftpBlock(t.block)) {
        return;
    }
    const QByteArray payload = datagram.mid(4);
    // Checked before the write, so the stored data cannot pass the limit. With a limit of 1000 and
    // 512 bytes received, a block of 488 is taken and one of 489 is refused.
    if (t.received + payload.size() > uploadMax_) {
        Transmit(t.socket.get(), Tftp::BuildTftpError(Tftp::kDiskFull, "Disk full or allocation exceeded"),
                 t.client, t.clientPort);
        EndTransfer(false, QStringLiteral("-----------upload too large %1").arg(t.received + payload.size()));
        return;
    }
    if (const SafeWrite::Outcome written = SafeWrite::Write(*t.save, payload); !written) {
        UploadNotStored(written, QStringLiteral("-----------error write file %1").arg(block));
        return;
    }
    t.received += payload.size();
    t.written = true;
    // Moved on only after the write succeeded: the ACK built next tells the client to drop this
    // block and send the following one.
    t.block = block;
    t.packet = Tftp::BuildTftpAck(block);
    if (payload.size() < Tftp::kBlockSize) {
        // The last block is acknowledged only once the file is stored: the repeater then knows it is.
        if (const SafeWrite::Outcome committed = SafeWrite::Commit(*t.save); !committed) {
            UploadNotStored(committed, QStringLiteral("-----------error write file %1").arg(t.path));
            return;
        }
        Transmit(t.socket.get(), t.packet, t.client, t.clientPort);
        Log(QStringLiteral("received %1 from %2").arg(t.path, t.client.toString()));
        EndTransfer(true);
        return;
    }
    Transmit(t.socket.get(), t.packet, t.client, t.clientPort);
    t.wait->start(waitMs_);
}

// Ends an upload that hit a storage error. The client's error must go out first, because
// EndTransfer closes the socket and destroys the transfer. Listeners get TransferFailed with the
// log line and then UploadFailed with the cause.
void CTftpServer::UploadNotStored(const SafeWrite::Outcome& outcome, const QString& logLine) {
    Transfer& t = *transfer_;
    Transmit(t.socket.get(), StoreError(outcome), t.client, t.clientPort);
    EndTransfer(false, logLine);
    emit UploadFailed(outcome);
}

void CTftpServer::OnWaitOver() {
    Transfer& t = *transfer_;
    // With a wait of 1000 ms and 3 resends, a silent client is sent the packet four times, and the
    // transfer ends after about 4 seconds.
    if (t.resent >= resends_) {
        EndTransfer(false, QStringLiteral("-----------time out "));
        return;
    }
    ++t.resent;
    Transmit(t.socket.get(), t.packet, t.client, t.clientPort);
    t.wait->start(waitMs_);
}

// Ends the running transfer, which must exist, for both directions and for success and failure.
// Moving it out of transfer_ first means that slots called from here find the server free for
// another request.
void CTftpServer::EndTransfer(bool complete, const QString& failure) {
    std::unique_ptr<Transfer> t = std::move(transfer_);
    t->wait->stop();
    // The timer and the socket are deleted later and so outlive the transfer for a moment; cut off
    // from this object, they can no longer call handlers that expect transfer_ to be set.
    t->wait->disconnect(this);
    t->socket->disconnect(this);
    t->socket->close();
    if (!failure.isEmpty()) {
        Log(failure);
    }
    if (t->upload) {
        if (t->save && !complete) {
            // What was received is thrown away, and a file already at the target path stays as it
            // was.
            t->save->cancelWriting();
        }
        const QString path = t->path;
        // The transfer is released before the signal, so its files are closed when a slot opens
        // the path.
        t.reset();
        if (complete) {
            emit Uploaded(path);
        } else {
            emit TransferFailed(failure);
        }
        return;
    }
    // An ACK of the last block is not enough: the bytes sent must match the size taken at the
    // start. If a file of 1024 bytes shrinks to 700 during the send, the client is content but
    // sent is 700, so the result is TransferFailed.
    const bool whole = complete && t->file.isOpen() && t->sent == t->size;
    if (complete && !whole) {
        Log(QStringLiteral("-----------send error:%1flen= %2fsize= %3")
                .arg(t->path)
                .arg(t->sent)
                .arg(t->size));
    }
    const int entry = t->entry;
    t.reset();
    // Emitted for every send that ends, even one whose file could not be opened and for which
    // SendStarted was never emitted.
    emit SendEnded();
    if (whole) {
        emit Delivered(entry);
    } else {
        emit TransferFailed(failure);
    }
}
