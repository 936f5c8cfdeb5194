#include "repeater/loader/SerialConsole.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "repeater/loader/ConsoleCommand.h"

#include <QFile>
#include <QSerialPort>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kNoPortText = 99081_txt;
constexpr int kCannotOpenText = 99082_txt;
constexpr int kPortFailedText = 99083_txt;

// Why the port at path cannot be used, as the number of the program's own words where the file system tells:
// it is not there, this user may not use it, a folder or a file that is no serial port stands there; 0 for a
// device, where only the system can tell (its own words are then named). Asked on the worker: no text is
// looked up there.
int PortReasonText(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return 99204_txt;
        }
        return errno == EACCES ? 99205_txt : 0;
    }
    if (S_ISDIR(st.st_mode)) {
        return 99208_txt;
    }
    if (!S_ISCHR(st.st_mode)) {
        return 99206_txt;
    }
    return ::access(name.constData(), R_OK | W_OK) != 0 && errno == EACCES ? 99205_txt : 0;
}

// What the worker learns of a failure: the port as named, the system's words and the number of the program's
// own words (0: none).
QStringList Facts(const QString& port, const QString& systemText, int reasonText) {
    return {port, systemText, QString::number(reasonText)};
}

// A failure's text (its %1 the port, its %2 why), told on the thread that shows it, in its language.
LoaderText Told(int text, const QStringList& facts) {
    LoaderText told;
    told.number = text;
    const int reason = facts.value(2).toInt();
    told.args = {facts.value(0), reason != 0 ? CBase::GetLangText(reason)
                                             : CBase::GetLangText(99209_txt).arg(facts.value(1))};
    return told;
}

} // namespace

CSerialConsole::CSerialConsole(QObject* parent) : CRepeaterConsole(parent) {
    // Told on this object's thread, in the language shown there.
    connect(this, &CSerialConsole::WorkerFailed, this,
            [this](int text, const QStringList& facts) { emit Failed(Told(text, facts).Resolve()); });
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
            *error = Told(reason.number, reason.args).Resolve();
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
        error->args = Facts(name, port->errorString(), PortReasonText(name));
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
            error->args = Facts(name, port->errorString(), PortReasonText(name));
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
    connect(port, &QSerialPort::errorOccurred, worker_,
            [this, port, name](QSerialPort::SerialPortError code) {
                if (code == QSerialPort::NoError || code == QSerialPort::TimeoutError) {
                    return;
                }
                const QStringList facts =
                    Facts(port->portName(), port->errorString(),
                          code == QSerialPort::ResourceError ? 99207_txt : PortReasonText(name));
                if (code == QSerialPort::ResourceError) {
                    CloseOnWorker();
                    open_ = false;
                }
                emit WorkerFailed(kPortFailedText, facts);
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
