// repeatersim: serves the simulated repeater's TCP line protocol on 127.0.0.1, so that the program can be run
// against a repeater without hardware. Enter 127.0.0.1 in the program's IP box (port 2301 by default).
#include "repeatersim/RepeaterSim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) {
    g_stop = true;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("repeatersim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves a simulated repeater on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOpt(QStringLiteral("port"), QStringLiteral("TCP port (2301)."),
                                     QStringLiteral("n"), QStringLiteral("2301"));
    const QCommandLineOption configOpt(
        QStringLiteral("config"), QStringLiteral("Configuration file the repeater holds (chcu_config.ini)."),
        QStringLiteral("file"));
    const QCommandLineOption saveOpt(
        QStringLiteral("save"), QStringLiteral("File the configuration is written to after every write."),
        QStringLiteral("file"));
    const QCommandLineOption busyOpt(QStringLiteral("busy"),
                                     QStringLiteral("Refuse clients with \"Server busy\"."));
    const QCommandLineOption silentOpt(QStringLiteral("silent"),
                                       QStringLiteral("Answer nothing at all (a hung repeater)."));
    const QCommandLineOption delayOpt(QStringLiteral("delay"),
                                      QStringLiteral("Wait this long before answering a query."),
                                      QStringLiteral("ms"));
    const QCommandLineOption trickleOpt(
        QStringLiteral("trickle"),
        QStringLiteral("Send replies and the configuration one byte every this many ms."),
        QStringLiteral("ms"));
    parser.addOptions({portOpt, configOpt, saveOpt, busyOpt, silentOpt, delayOpt, trickleOpt});
    parser.process(app);

    auto die = [](const QString& why) {
        std::fprintf(stderr, "repeatersim: %s\n", qPrintable(why));
        return 2;
    };
    bool ok = false;
    const uint port = parser.value(portOpt).toUInt(&ok);
    if (!ok || port == 0 || port > 65535) {
        return die(QStringLiteral("--port takes 1..65535"));
    }
    RepeaterSim::Script script = RepeaterSim::DefaultScript();
    script.greeting = parser.isSet(busyOpt) ? QByteArray("Server busy\r\n") : QByteArray("CHCU ready\r\n");
    script.silent = parser.isSet(silentOpt);
    for (const auto& [option, target] :
         {std::pair{&delayOpt, &script.replyDelayMs}, {&trickleOpt, &script.trickleMs}}) {
        if (!parser.isSet(*option)) {
            continue;
        }
        const int ms = parser.value(*option).toInt(&ok);
        if (!ok || ms < 1 || ms > 60000) {
            return die(QStringLiteral("--%1 takes 1..60000").arg(option->names().first()));
        }
        *target = ms;
    }
    if (parser.isSet(trickleOpt)) {
        script.trickleReplies = true;
        script.readFault = RepeaterSim::Script::ReadFault::Trickle;
    }
    if (parser.isSet(configOpt)) {
        QFile file(parser.value(configOpt));
        if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024) {
            return die(QStringLiteral("cannot read %1").arg(file.fileName()));
        }
        script.configuration = file.readAll();
    }
    RepeaterSim sim(script, static_cast<uint16_t>(port));
    if (!sim.Listening()) {
        return die(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port));
    }
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("repeatersim: serving 127.0.0.1:%u\n", port);
    std::fflush(stdout);
    qsizetype saved = 0;
    while (!g_stop) {
        QThread::msleep(100);
        const QList<RepeaterSimWrite> writes = sim.Writes();
        if (parser.isSet(saveOpt) && writes.size() > saved) {
            saved = writes.size();
            QSaveFile out(parser.value(saveOpt));
            const QByteArray bytes = sim.Configuration();
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
                std::fprintf(stderr, "repeatersim: cannot write %s\n", qPrintable(out.fileName()));
            }
        }
    }
    return 0;
}
