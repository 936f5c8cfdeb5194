#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// The repeater's TFTP client (RFC 1350, octet mode, one block in flight), as U-Boot's tftp command and the
// shell's tftp applet use it: a request to the server's port, then lock-step DATA and ACK with the server's
// transfer port, the last packet resent on a time-out.
class SimTftpClient {
public:
    struct Result {
        bool ok = false;
        QByteArray bytes;     // what a read brought
        int errorCode = -1;   // the server's ERROR code, -1 for none
        QString errorMessage; // the server's ERROR text
        bool timedOut = false;
    };

    SimTftpClient(QString host, uint16_t port) : host_(std::move(host)), port_(port) {}

    void SetTimeoutMs(int ms) { timeoutMs_ = ms; }
    void SetRetries(int retries) { retries_ = retries; }
    // Once this descriptor is readable (the simulator stopping), the transfer gives up at once.
    void SetWakeFd(int fd) { wakeFd_ = fd; }

    Result Get(const QByteArray& name) const;
    Result Put(const QByteArray& name, const QByteArray& bytes) const;

private:
    QString host_;
    uint16_t port_;
    int timeoutMs_ = 1000;
    int retries_ = 5;
    int wakeFd_ = -1;
};
