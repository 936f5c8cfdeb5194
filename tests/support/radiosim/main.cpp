// radiosim: serves the radio simulator on a local socket, so that the program can be run against a
// simulated radio. Point the program at it with RADIO_SIM_SOCKET=<the socket path>.
#include "radiosim/RadioSimServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

#include <csignal>
#include <cstdio>
#include <memory>
#include <pthread.h>

namespace {

// Base 0 lets the prefix choose the number system: "0x46" gives 70, "010" gives 8 (octal) and "70"
// gives 70. Text that is no number leaves 0 in *value, a valid setting for several options, so
// callers must test the result before using it. Negative numbers pass, so the range is the
// caller's to check.
bool ToInt(const QString& text, int* value) {
    bool ok = false;
    *value = text.toInt(&ok, 0);
    return ok;
}

} // namespace

// Everything is set on the simulator before the server starts, because its settings and callbacks
// must be in place before the exchange begins. The exit code is 2 for a bad option value, a file
// that cannot be used or a socket that cannot be served, and 0 after SIGINT or SIGTERM.
int main(int argc, char** argv) {
    // Ctrl+C and kill are taken by the main thread alone, as it waits for them: blocked before any thread
    // starts, so that every thread started later has them blocked too, and whatever mask the tool was
    // started with.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Its default action would end the process. Blocked, it stays pending until sigwait takes it,
    // even when sent while the options are still being read; several sent before then count as
    // one.
    sigaddset(&stopSignals, SIGUSR1); // not a stop: releases a held reply
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // exec() is never called: the main thread waits in sigwait instead, so nothing that needs this
    // thread's event loop would run.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("radiosim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves a simulated radio on a local socket."));
    parser.addHelpOption();
    const QCommandLineOption socketOpt(QStringLiteral("socket"), QStringLiteral("Socket path to serve."),
                                       QStringLiteral("path"));
    const QCommandLineOption modelOpt(QStringLiteral("model"), QStringLiteral("Radio model (XR410)."),
                                      QStringLiteral("name"));
    const QCommandLineOption bandOpt(
        QStringLiteral("band"), QStringLiteral("Band index: 0 136-174, 1 400-470, 2 450-520, 3 350-400."),
        QStringLiteral("n"));
    // This name is free for the firmware text because addVersionOption is not called; adding it
    // would clash with this option.
    const QCommandLineOption versionOpt(
        QStringLiteral("version"),
        QStringLiteral("Firmware version text (identity byte 68; characters 6 to 8 the firmware number)."),
        QStringLiteral("text"));
    const QCommandLineOption serialOpt(QStringLiteral("serial"),
                                       QStringLiteral("Serial number text (identity byte 100)."),
                                       QStringLiteral("text"));
    const QCommandLineOption hardwareOpt(QStringLiteral("hardware"), QStringLiteral("Hardware byte."),
                                         QStringLiteral("n"));
    const QCommandLineOption optionsOpt(QStringLiteral("options"), QStringLiteral("Option byte (0xFC: all)."),
                                        QStringLiteral("n"));
    const QCommandLineOption boardOpt(QStringLiteral("board-marker"),
                                      QStringLiteral("The radio's board carries the marker 0xA5."));
    const QCommandLineOption passwordOpt(QStringLiteral("password"),
                                         QStringLiteral("Programming password the radio asks for."),
                                         QStringLiteral("text"));
    const QCommandLineOption codeplugOpt(
        QStringLiteral("codeplug"),
        QStringLiteral("Codeplug file (.dat saved by the program) the radio holds."), QStringLiteral("file"));
    const QCommandLineOption saveOpt(QStringLiteral("save"),
                                     QStringLiteral("File the codeplug is written to after every write."),
                                     QStringLiteral("file"));
    const QCommandLineOption downloadsOpt(
        QStringLiteral("save-downloads"),
        QStringLiteral("Folder each download's body is written to (download-<n>-<command>.bin)."),
        QStringLiteral("folder"));
    const QCommandLineOption delayOpt(QStringLiteral("delay"),
                                      QStringLiteral("Milliseconds every transfer takes (a slow radio)."),
                                      QStringLiteral("ms"));
    const QCommandLineOption lateOpt(
        QStringLiteral("late-reply"),
        QStringLiteral(
            "The reply to a request comes late: COMMAND:READS[:NTH], the NTH request (1: the first) of "
            "the command code (0x46 the programming end) answered only after READS reads found "
            "nothing ready; may be given more than once."),
        QStringLiteral("command:reads[:nth]"));
    const QCommandLineOption rssiOpt(
        QStringLiteral("rssi"),
        QStringLiteral("The signal strengths the measures report in turn, 0 to 255 each, for example "
                       "11,22,33 (the last one for every measure after; 87 when not given)."),
        QStringLiteral("values"));
    const QCommandLineOption holdOpt(
        QStringLiteral("hold-reply"),
        QStringLiteral(
            "The reply to a request is held until the tool gets SIGUSR1: COMMAND[:NTH], the NTH "
            "request (1: the first) of the command code; the request itself is taken and acted on."),
        QStringLiteral("command[:nth]"));
    const QCommandLineOption stateOpt(
        QStringLiteral("state"),
        QStringLiteral("File rewritten with the radio's modes (test, adjust, keyed, programming, or normal) "
                       "after every request it takes, and \"holding a reply\" on a second line while it "
                       "holds one."),
        QStringLiteral("file"));
    const QCommandLineOption logOpt(
        QStringLiteral("log"),
        QStringLiteral("File a line is added to for every request the radio takes, in the order they come: "
                       "the command code and the reply code, as 0x0107 0x8107."),
        QStringLiteral("file"));
    parser.addOption(logOpt);
    parser.addOptions({socketOpt, modelOpt, bandOpt, versionOpt, serialOpt, hardwareOpt, optionsOpt, boardOpt,
                       passwordOpt, codeplugOpt, saveOpt, downloadsOpt, delayOpt, lateOpt, rssiOpt, holdOpt,
                       stateOpt});
    // Leaves the process by itself after --help or on an unknown option, so nothing below runs in
    // those cases.
    parser.process(app);

    // Only prints and yields the exit code; it does not end the program, so each use has to be
    // "return die(...)".
    auto die = [](const QString& why) {
        std::fprintf(stderr, "radiosim: %s\n", qPrintable(why));
        return 2;
    };
    if (!parser.isSet(socketOpt)) {
        return die(QStringLiteral("--socket is required"));
    }

    RadioSimulator sim;
    sim.KeepTranscript(false); // nobody reads it here, and a long session would only pile it up
    // Scratch for the numeric options below. Each ToInt overwrites it, so it holds good only
    // inside the block that has just parsed it.
    int n = 0;
    if (parser.isSet(modelOpt)) {
        sim.identity.model = parser.value(modelOpt);
    }
    if (parser.isSet(bandOpt)) {
        // ToInt stands first because the range tests read the n it has just written.
        if (!ToInt(parser.value(bandOpt), &n) || n < 0 || n > 3) {
            return die(QStringLiteral("--band takes 0 to 3"));
        }
        sim.identity.SetBand(n);
    }
    if (parser.isSet(versionOpt)) {
        sim.identity.version = parser.value(versionOpt);
    }
    if (parser.isSet(serialOpt)) {
        sim.identity.serial = parser.value(serialOpt);
    }
    if (parser.isSet(hardwareOpt)) {
        // The range is checked before the cast, which would otherwise turn 256 into 0 without a
        // word.
        if (!ToInt(parser.value(hardwareOpt), &n) || n < 0 || n > 255) {
            return die(QStringLiteral("--hardware takes 0 to 255"));
        }
        sim.identity.hardware = static_cast<uint8_t>(n);
    }
    if (parser.isSet(optionsOpt)) {
        if (!ToInt(parser.value(optionsOpt), &n) || n < 0 || n > 255) {
            return die(QStringLiteral("--options takes 0 to 255"));
        }
        sim.identity.options = static_cast<uint8_t>(n);
    }
    if (parser.isSet(boardOpt)) {
        sim.identity.boardMarker = 0xA5;
    }
    // No isSet test is needed: an option not given yields an empty string, which the radio takes
    // as no password.
    sim.password = parser.value(passwordOpt);
    if (parser.isSet(codeplugOpt)) {
        QFile f(parser.value(codeplugOpt));
        if (!f.open(QIODevice::ReadOnly)) {
            return die(QStringLiteral("cannot read %1").arg(f.fileName()));
        }
        // A .dat file saved by the program, held as the radio holds a codeplug written to it.
        if (!sim.StoreCodeplugFile(f.readAll())) {
            // The length field takes bytes 24 to 27, so a file needs at least 28 bytes to be
            // accepted.
            return die(QStringLiteral("%1 is too short for a codeplug").arg(f.fileName()));
        }
    }
    if (parser.isSet(saveOpt)) {
        const QString target = parser.value(saveOpt);
        // The path is captured by value because the callback outlives this block. A failed save is
        // only reported on stderr; the radio goes on serving.
        sim.onCodeplugStored = [target](const QByteArray& bytes) {
            QSaveFile f(target);
            // QSaveFile writes to a temporary file and puts it in place at commit, so a reader
            // finds the former codeplug or the whole new one. When the write comes up short,
            // commit is skipped and the former file stays.
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
                std::fprintf(stderr, "radiosim: cannot write %s\n", qPrintable(target));
            }
        };
    }

    if (parser.isSet(downloadsOpt)) {
        const QString folder = parser.value(downloadsOpt);
        // The lambda is mutable because the running number lives in its own capture. It starts
        // again at 1 with each run, so files of an earlier run can be replaced. The folder must
        // exist already: nothing here creates it, and saving into a missing one fails.
        sim.onDownloadComplete = [folder, count = 0](uint16_t command, const QByteArray& body) mutable {
            // The command is written as at least four hex digits, padded with zeros: a first
            // download with command 0x46 would be named download-1-0046.bin.
            const QString name = QStringLiteral("%1/download-%2-%3.bin")
                                     .arg(folder)
                                     .arg(++count)
                                     .arg(command, 4, 16, QLatin1Char('0'));
            QSaveFile f(name);
            if (!f.open(QIODevice::WriteOnly) || f.write(body) != body.size() || !f.commit()) {
                std::fprintf(stderr, "radiosim: cannot write %s\n", qPrintable(name));
            }
        };
    }
    if (parser.isSet(delayOpt)) {
        if (!ToInt(parser.value(delayOpt), &n) || n < 0 || n > 10000) {
            return die(QStringLiteral("--delay takes 0 to 10000"));
        }
        sim.SetTransferDelay(n);
    }

    // Each --late-reply given adds its own late reply, so one run can delay several commands, or
    // several requests of one command.
    for (const QString& late : parser.values(lateOpt)) {
        const QStringList parts = late.split(u':');
        int command = 0;
        int reads = 0;
        int nth = 1;
        // The number of parts is tested first, so that parts[0] and parts[1] exist when read;
        // parts[2] is touched only when there are three. "0x46:320" gives command 70, 320 reads
        // and the default nth of 1, while "0x46:320:2" delays the second such request instead.
        if (parts.size() < 2 || parts.size() > 3 || !ToInt(parts[0], &command) || command < 0 ||
            command > 0xFFFF || !ToInt(parts[1], &reads) || reads < 0 ||
            (parts.size() == 3 && (!ToInt(parts[2], &nth) || nth < 1))) {
            return die(QStringLiteral("--late-reply takes COMMAND:READS[:NTH], for example 0x46:320"));
        }
        sim.LateReplyTo(static_cast<uint16_t>(command), reads, nth);
    }

    if (parser.isSet(rssiOpt)) {
        std::vector<uint8_t> strengths;
        // An empty item, as in "11,,33" or after a trailing comma, fails in ToInt, so the list
        // handed over has at least one strength. With "11,22,33" the first measure reports 11, the
        // second 22, and the third and later ones 33.
        for (const QString& value : parser.value(rssiOpt).split(u',')) {
            if (!ToInt(value, &n) || n < 0 || n > 255) {
                return die(QStringLiteral("--rssi takes values of 0 to 255 separated by commas, for example "
                                          "11,22,33"));
            }
            strengths.push_back(static_cast<uint8_t>(n));
        }
        sim.MeasureInTurn(std::move(strengths));
    }

    if (parser.isSet(holdOpt)) {
        // Only the last --hold-reply counts, as value() returns one occurrence. split gives at
        // least one part even for empty text, so parts[0] can be read with only the upper limit
        // checked.
        const QStringList parts = parser.value(holdOpt).split(u':');
        int command = 0;
        int nth = 1;
        if (parts.size() > 2 || !ToInt(parts[0], &command) || command < 0 || command > 0xFFFF ||
            (parts.size() == 2 && (!ToInt(parts[1], &nth) || nth < 1))) {
            return die(QStringLiteral("--hold-reply takes COMMAND[:NTH], for example 0x0107"));
        }
        sim.HoldReplyTo(static_cast<uint16_t>(command), nth);
    }
    if (parser.isSet(logOpt)) {
        // Shared ownership, because std::function needs a callable that can be copied and a QFile
        // cannot be. The callback keeps the file open for as long as the simulator holds it.
        auto log = std::make_shared<QFile>(parser.value(logOpt));
        // Each run starts an empty log. Unbuffered, so that a line can be read from the file as
        // soon as the request is taken, without waiting for a flush or the end of the tool.
        if (!log->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
            return die(QStringLiteral("cannot write %1").arg(log->fileName()));
        }
        // Runs inside the simulator, which it must not call, so it uses nothing but the command it
        // is given. A request refused in the present state shows 0x80FF as its reply code.
        sim.onCommandTaken = [log](const RadioSimulator::Command& command) {
            log->write(QString::asprintf("0x%04X 0x%04X\n", command.code, command.replyCode).toLatin1());
        };
    }
    if (parser.isSet(stateOpt)) {
        const QString target = parser.value(stateOpt);
        // Works from the text passed in rather than asking the simulator again. The file is
        // replaced as a whole, so a reader polling it does not meet a half-written state.
        sim.onStateChanged = [target](const QString& state) {
            QSaveFile f(target);
            const QByteArray bytes = state.toUtf8() + '\n';
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
                std::fprintf(stderr, "radiosim: cannot write %s\n", qPrintable(target));
            }
        };
        // Called once by hand, so that the file shows the starting state, "normal", before any
        // request comes and does not keep that of an earlier run.
        sim.onStateChanged(sim.StateText());
    }

    // Declared after the simulator it refers to, so it is destroyed before it.
    RadioSimServer server(sim);
    QString error;
    if (!server.Listen(parser.value(socketOpt), &error)) {
        return die(error);
    }
    // Printed only once Listen has succeeded, so a script can take this line as the sign that the
    // socket path is in use.
    std::printf("radiosim: %s radio on %s\n", qPrintable(sim.identity.model), qPrintable(server.Path()));
    if (parser.isSet(codeplugOpt)) {
        std::printf("radiosim: it holds the codeplug of %s\n", qPrintable(parser.value(codeplugOpt)));
    } else {
        // Without a codeplug the radio refuses every read until the program has written one to it.
        std::printf("radiosim: it holds no codeplug: reads are refused until the program writes one; "
                    "--codeplug FILE serves a codeplug file saved by the program\n");
    }
    // Into a pipe or file stdout is held back in a buffer, and the main thread is about to block
    // for the whole session; without this, whoever started the tool would not see the lines above
    // until it ended.
    std::fflush(stdout);
    server.Start();
    int taken = 0;
    // A failed sigwait is tried again and SIGUSR1 keeps the loop going, so only SIGINT or SIGTERM
    // leads on to the stop.
    while (sigwait(&stopSignals, &taken) != 0 || taken == SIGUSR1) {
        if (taken == SIGUSR1) {
            // Sent before the request to be held has come, the signal drops the hold, and that
            // reply then goes out without waiting.
            sim.ReleaseReply();
            // Cleared so that a sigwait that fails next, leaving no new signal number, is not
            // mistaken for another SIGUSR1.
            taken = 0;
        }
    }
    server.Stop(); // at once, whatever its clients wait for
    return 0;
}
