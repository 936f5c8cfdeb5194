#pragma once

#include "repeater/loader/LoaderText.h"
#include "repeater/loader/RepeaterConsole.h"

#include <QThread>

#include <atomic>

class QSerialPort;

// The repeater's U-Boot console on a serial port at 115200 baud, 8 data bits, no parity, 1 stop bit. The port
// lives on a worker thread of its own, so reads never wait for the user interface; received bytes arrive
// through TextReceived in order, and commands go out in the order written.
class CSerialConsole : public CRepeaterConsole {
    Q_OBJECT
public:
    explicit CSerialConsole(QObject* parent = nullptr);
    ~CSerialConsole() override;

    // A port name as listed ("ttyUSB0") or a device path ("/dev/pts/3").
    void SetPortName(const QString& name) { portName_ = name; }
    QString PortName() const { return portName_; }

    // Opens the port named; an open port of the same name is kept. A port whose settings cannot be applied is
    // closed again and the setting named in the error.
    bool Open(QString* error) override;
    bool IsReady() const override { return open_; }
    bool Write(const QByteArray& command) override;
    void Close() override;

    static constexpr qint32 kBaudRate = 115200;

signals:
    // A failure of the port found on the worker thread: a text number and what the worker learnt (the port,
    // the system's words, the number of the program's own words), resolved in the language on this object's
    // thread.
    void WorkerFailed(int text, const QStringList& facts);

private:
    // Runs on the worker thread; a failure is told as a text number and its facts (as WorkerFailed) to
    // resolve on the caller's thread.
    bool OpenOnWorker(const QString& name, LoaderText* error);
    void CloseOnWorker();

    QThread thread_;
    QObject* worker_ = nullptr; // lives on thread_; the port is its child
    QSerialPort* port_ = nullptr;
    std::atomic<bool> open_{false};
    QString portName_;
    QString openName_;
};
