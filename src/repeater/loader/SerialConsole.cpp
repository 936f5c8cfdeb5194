#include "repeater/loader/SerialConsole.h"

#include "repeater/loader/ConsoleCommand.h"

#include <QSerialPort>

CSerialConsole::CSerialConsole(QObject* parent) : CRepeaterConsole(parent) {
    worker_ = new QObject;
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_.setObjectName(QStringLiteral("serial console"));
    thread_.start();
}

CSerialConsole::~CSerialConsole() {
    Close();
    thread_.quit();
    thread_.wait();
}

bool CSerialConsole::Open(QString* error) {
    if (open_ && openName_ == portName_) {
        return true;
    }
    Close();
    if (portName_.isEmpty()) {
        if (error) {
            *error = QStringLiteral("No serial port is chosen.");
        }
        return false;
    }
    bool opened = false;
    QString reason;
    const QString name = portName_;
    QMetaObject::invokeMethod(
        worker_, [&] { opened = OpenOnWorker(name, &reason); }, Qt::BlockingQueuedConnection);
    if (!opened) {
        if (error) {
            *error = reason;
        }
        return false;
    }
    openName_ = name;
    open_ = true;
    return true;
}

bool CSerialConsole::OpenOnWorker(const QString& name, QString* error) {
    auto* port = new QSerialPort(name, worker_);
    if (!port->open(QIODevice::ReadWrite)) {
        *error = QStringLiteral("The serial port %1 cannot be opened: %2").arg(name, port->errorString());
        delete port;
        return false;
    }
    // Every setting must hold; a port left half set up would garble the console.
    struct Setting {
        const char* name;
        bool applied;
    };
    const Setting settings[] = {
        {"baud rate", port->setBaudRate(kBaudRate)},
        {"data bits", port->setDataBits(QSerialPort::Data8)},
        {"parity", port->setParity(QSerialPort::NoParity)},
        {"stop bits", port->setStopBits(QSerialPort::OneStop)},
        {"flow control", port->setFlowControl(QSerialPort::NoFlowControl)},
    };
    for (const Setting& setting : settings) {
        if (!setting.applied) {
            *error = QStringLiteral("The serial port %1 does not take its %2 (%3); it was closed again.")
                         .arg(name, QString::fromLatin1(setting.name), port->errorString());
            port->close();
            delete port;
            return false;
        }
    }
    port->setDataTerminalReady(true);
    port->setRequestToSend(true);
    port_ = port;
    connect(port, &QSerialPort::readyRead, worker_, [this, port] {
        const QByteArray bytes = port->readAll();
        if (!bytes.isEmpty()) {
            emit TextReceived(bytes);
        }
    });
    connect(port, &QSerialPort::errorOccurred, worker_, [this, port](QSerialPort::SerialPortError code) {
        if (code == QSerialPort::NoError || code == QSerialPort::TimeoutError) {
            return;
        }
        const QString reason =
            QStringLiteral("The serial port %1 failed: %2").arg(port->portName(), port->errorString());
        if (code == QSerialPort::ResourceError) {
            CloseOnWorker();
            open_ = false;
        }
        emit Failed(reason);
    });
    return true;
}

bool CSerialConsole::Write(const QByteArray& command) {
    if (!open_) {
        return false;
    }
    if (const QString refused = RefuseConsoleCommand(command); !refused.isEmpty()) {
        emit Failed(refused);
        return false;
    }
    // Queued calls run in the order made, so the commands reach the port in order. Input that arrived
    // before the command is read and passed on first, never thrown away.
    QMetaObject::invokeMethod(
        worker_,
        [this, command] {
            if (!port_) {
                return;
            }
            const QByteArray waiting = port_->readAll();
            if (!waiting.isEmpty()) {
                emit TextReceived(waiting);
            }
            port_->write(command);
        },
        Qt::QueuedConnection);
    return true;
}

void CSerialConsole::Close() {
    if (!open_) {
        return;
    }
    open_ = false;
    openName_.clear();
    QMetaObject::invokeMethod(
        worker_, [this] { CloseOnWorker(); }, Qt::BlockingQueuedConnection);
}

void CSerialConsole::CloseOnWorker() {
    if (!port_) {
        return;
    }
    port_->flush();
    port_->close();
    port_->deleteLater();
    port_ = nullptr;
}
