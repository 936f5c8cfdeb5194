#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

// The repeater's console as the firmware loader's step machine sees it: the U-Boot console on a serial port
// or the Linux shell over Telnet. Which one is in use is hidden behind this interface. Everything the
// repeater sends arrives through TextReceived, in order; a transport that fails says why through Failed.
class CRepeaterConsole : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~CRepeaterConsole() override;

    // Opens the transport (or starts connecting); false with the reason when it cannot.
    virtual bool Open(QString* error) = 0;
    // The serial port is open, or the shell has logged in.
    virtual bool IsReady() const = 0;
    // Sends one command line; commands go out in the order given. False when nothing was sent.
    virtual bool Write(const QByteArray& command) = 0;
    virtual void Close() = 0;

signals:
    void TextReceived(const QByteArray& text);
    void Failed(const QString& reason);
};
