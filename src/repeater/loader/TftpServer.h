#pragma once

#include "platform/SafeWrite.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QUdpSocket;

// The firmware loader's TFTP server (RFC 1350, octet transfers, lock-step, 512-byte blocks). It lives in the
// thread that created it and works from that thread's event loop; nothing in it blocks.
//
// What the loader dialog calls:
//  - Start(address, port) when the loader opens, with the PC's address on the repeater's subnet (port 69;
//    tests use a high port). The server binds that address only; Stop() (or destruction) when it closes.
//  - SetPeer(repeater address): the only address the server answers; datagrams from others are dropped.
//  - Offer(entry, file name, full path) whenever the load moves to a step that serves an image, ClearOffer()
//    otherwise. A read request is served only when its name equals the offered file name exactly; the name
//    is never turned into a path. A request for any other name, or while nothing is offered, and a request
//    for the offered file when it is gone (or no regular file), get an ERROR "file not found" at once.
//  - AllowUpload(file name, target path) only while the repeater uploads its configuration, ClearUpload()
//    after; a write request at any other time, or for another name, gets an ERROR "Access violation" at
//    once. The upload is written to a temporary file beside the target and renamed over it once complete,
//    before its last block is acknowledged: an upload that cannot be stored ends with an ERROR (a full disk:
//    "Disk full or allocation exceeded"), never with the last ACK, and UploadFailed says why.
//  - Delivered(entry) tells that the offered file went out whole (the entry's delivered flag);
//    SendStarted/SendProgress/SendEnded drive the progress window.
//  - LogFailed tells that the transfer log could not be written: once, until a line is written again or the
//    log file is set anew. The transfers go on.
class CTftpServer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kPort = 69;
    static constexpr int kWaitMs = 5000;
    static constexpr int kResends = 3;
    static constexpr int kMaxEarlierAcks = 10;
    static constexpr qint64 kMaxUploadBytes = 1024 * 1024;

    explicit CTftpServer(QObject* parent = nullptr);
    ~CTftpServer() override;

    // Binds the server socket to address:port (port 0 picks a free one); false with the reason when the bind
    // fails. A running server is stopped first.
    bool Start(const QHostAddress& address, quint16 port, QString* error = nullptr);
    // Why the last Start failed to bind (QAbstractSocket::SocketAccessError: a port below the system's first
    // unprivileged port without the right to bind it).
    QAbstractSocket::SocketError BindError() const { return bindError_; }
    // Closes every socket; a running transfer ends undelivered and an unfinished upload is discarded.
    void Stop();
    bool IsBound() const;
    quint16 Port() const;
    QHostAddress Address() const;

    void SetPeer(const QHostAddress& repeater);
    void Offer(int entry, const QString& fileName, const QString& fullPath);
    void ClearOffer();
    void AllowUpload(const QString& fileName, const QString& targetPath, qint64 maxBytes = kMaxUploadBytes);
    void ClearUpload();
    // A transfer is running (requests meanwhile are dropped; the client repeats them).
    bool IsBusy() const;

    // The wait for an answer per packet and how often a packet is sent again before the transfer ends.
    void SetTiming(int waitMs, int resends);
    // The transfer log: each line is appended to kLogName in the folder and flushed; the file is made
    // readable by its owner only. Without a folder (no data folder for this user) no line is written, and
    // LogFailed tells so. No log is kept until this is called.
    void SetLogFolder(const QString& folder);
    static constexpr char kLogName[] = "log.txt";
    // Fault injection: sees every datagram the server is about to send; false drops it, and it may change it.
    void SetSendHook(std::function<bool(QByteArray&)> hook);

signals:
    void Delivered(int entry);
    void SendStarted(const QString& path, int blocks);
    // The blocks sent so far, counting on past the block number's 65535.
    void SendProgress(int blocksSent);
    void SendEnded();
    void Uploaded(const QString& path);
    // A transfer ended early; the text is the log line.
    void TransferFailed(const QString& reason);
    // The upload could not be stored (the repeater was told with an ERROR).
    void UploadFailed(const SafeWrite::Outcome& outcome);
    void LogFailed(const SafeWrite::Outcome& outcome);

private:
    struct Transfer;

    void ReadServer();
    void ReadTransfer();
    void HandleRequest(const QByteArray& datagram, const QHostAddress& from, quint16 port);
    // Opens the socket of a new transfer with the client and makes it the current one; nullptr, with the
    // current transfer left as it was, when no socket can be bound.
    Transfer* BeginTransfer(const QHostAddress& from, quint16 port, const QString& path, bool upload);
    void StartSend(const QHostAddress& from, quint16 port);
    void StartReceive(const QHostAddress& from, quint16 port);
    void SendBlock();
    void OnAck(uint16_t block);
    void OnData(const QByteArray& datagram);
    void OnWaitOver();
    void Transmit(QUdpSocket* socket, QByteArray datagram, const QHostAddress& to, quint16 port);
    // Answers a request the server does not serve with an ERROR from the server's port.
    void Refuse(const QHostAddress& to, quint16 port, uint16_t code, const QByteArray& message);
    // The upload could not be stored: the client gets an ERROR that says why, and the transfer ends.
    void UploadNotStored(const SafeWrite::Outcome& outcome, const QString& logLine);
    void EndTransfer(bool complete, const QString& failure = {});
    void Log(const QString& line);

    std::unique_ptr<QUdpSocket> server_;
    QAbstractSocket::SocketError bindError_ = QAbstractSocket::UnknownSocketError;
    std::unique_ptr<Transfer> transfer_;
    QHostAddress peer_;
    int offerEntry_ = -1;
    QString offerName_;
    QString offerPath_;
    QString uploadName_;
    QString uploadTarget_;
    qint64 uploadMax_ = kMaxUploadBytes;
    int waitMs_ = kWaitMs;
    int resends_ = kResends;
    std::optional<QString> logFolder_;
    bool logFailureTold_ = false;
    std::function<bool(QByteArray&)> sendHook_;
};
