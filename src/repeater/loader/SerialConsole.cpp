#include "repeater/loader/SerialConsole.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "repeater/loader/ConsoleCommand.h"

#include <QSerialPort>

namespace {

constexpr int kNoPortText = 99081_txt;
constexpr int kCannotOpenText = 99082_txt;
constexpr int kFailedText = 99083_txt;

} // namespace

CSerialConsole::CSerialConsole(QObject* parent) : CRepeaterConsole(parent) {
    // Told on this object's thread, in the language shown there.
    connect(this, &CSerialConsole::WorkerFailed, this, [this](int text, const QStringList& args) {
        LoaderText reason;
        reason.number = text;
        reason.args = args;
        emit Failed(reason.Resolve());
    });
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
            *error = CBase::GetLangText(kNoPortText);
        }
        return false;
    }
    bool opened = false;
    LoaderText reason;
    const QString name = portName_;
    QMetaObject::invokeMethod(
        worker_, [&] { opened = OpenOnWorker(name, &reason); }, Qt::BlockingQueuedConnection);
    if (!opened) {
        if (error) {
            *error = reason.Resolve();
        }
        return false;
    }
    openName_ = name;
    open_ = true;
    return true;
}

bool CSerialConsole::OpenOnWorker(const QString& name, LoaderText* error) {
    auto* port = new QSerialPort(name, worker_);
    if (!port->open(QIODevice::ReadWrite)) {
        error->number = kCannotOpenText;
        error->args = {name, port->errorString()};
        delete port;
        return false;
    }
    // Every setting must hold; a port left half set up would garble the console.
    struct Setting {
        int refusedText; // "the port does not take its ...; it was closed again"
        bool applied;
    };
    const Setting settings[] = {
        {99084_txt, port->setBaudRate(kBaudRate)},
        {99085_txt, port->setDataBits(QSerialPort::Data8)},
        {99086_txt, port->setParity(QSerialPort::NoParity)},
        {99087_txt, port->setStopBits(QSerialPort::OneStop)},
        {99088_txt, port->setFlowControl(QSerialPort::NoFlowControl)},
    };
    for (const Setting& setting : settings) {
        if (!setting.applied) {
            error->number = setting.refusedText;
            error->args = {name, port->errorString()};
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
        const QStringList args = {port->portName(), port->errorString()};
        if (code == QSerialPort::ResourceError) {
            CloseOnWorker();
            open_ = false;
        }
        emit WorkerFailed(kFailedText, args);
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
