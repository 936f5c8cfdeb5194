// repeatersim: serves the simulated repeater's TCP line protocol on 127.0.0.1, so that the program can be run
// against a repeater without hardware. Enter 127.0.0.1 in the program's IP box (port 2301 by default). With
// --shell it also serves the repeater's Linux shell on a loopback Telnet port, for the firmware loader.
#include "repeatersim/RepeaterSim.h"
#include "repeatersim/RepeaterSimBench.h"
#include "repeatersim/ShellSim.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <memory>
#include <pthread.h>

// Turns the options into scripts, starts the line protocol server and, if asked, the shell, prints
// their ports, and then writes out what clients have stored until a signal comes. A bad option or
// a server that cannot start ends the program with code 2. The steps run in this order because the
// simulators get their scripts when they are constructed.
int main(int argc, char** argv) {
    // Ctrl+C and kill are taken by the main thread alone, as it waits for them: blocked before any thread
    // starts, so that every thread started later has them blocked too, and whatever mask the tool was
    // started with.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked signals stay pending instead of ending the process, which is what lets sigtimedwait
    // at the end collect them, even one sent while the options are still being read.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // The application object serves the option parser; its event loop is never run, as main spends
    // its time in sigtimedwait.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("repeatersim"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves a simulated repeater on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOpt(
        QStringLiteral("port"),
        QStringLiteral("TCP port (2301, the only one the program reaches; 0: a free one, for tests)."),
        QStringLiteral("n"), QStringLiteral("2301"));
    const QCommandLineOption configOpt(
        QStringLiteral("config"), QStringLiteral("Configuration file the repeater holds (chcu_config.ini)."),
        QStringLiteral("file"));
    const QCommandLineOption saveOpt(
        QStringLiteral("save"), QStringLiteral("File the configuration is written to after every write."),
        QStringLiteral("file"));
    const QCommandLineOption busyOpt(QStringLiteral("busy"),
                                     QStringLiteral("Refuse clients with \"Server busy\"."));
    const QCommandLineOption oneConnectionOpt(
        QStringLiteral("one-connection"),
        QStringLiteral("Serve one client at a time: a connection made while one is served (a late reply "
                       "still owed included) gets \"Server busy\" and is closed."));
    const QCommandLineOption silentOpt(QStringLiteral("silent"),
                                       QStringLiteral("Answer nothing at all (a hung repeater)."));
    const QCommandLineOption delayOpt(QStringLiteral("delay"),
                                      QStringLiteral("Wait this long before answering a query."),
                                      QStringLiteral("ms"));
    const QCommandLineOption trickleOpt(
        QStringLiteral("trickle"),
        QStringLiteral("Send replies and the configuration one byte every this many ms."),
        QStringLiteral("ms"));
    const QCommandLineOption lateOpt(
        QStringLiteral("late-reply"),
        QStringLiteral(
            "Answer a request this many ms late, taking no other line meanwhile, as REQUEST:ms with "
            "REQUEST as its line names it without prefix and end: CHECK3 for channel 3's check, "
            "CLOCK for the clock's query, CFG_CHCU_TO_OAM_BG for the configuration read, "
            "CFG_OAM_TO_CHCU_END for the write's result; REQUEST:again answers its first asking only "
            "when it is asked again on the same connection, just before that answer (may be repeated)."),
        QStringLiteral("REQUEST:ms"));
    const QCommandLineOption pauseAtOpt(
        QStringLiteral("pause-at"),
        QStringLiteral("Send the first BYTE bytes of the reply to a request, then wait ms before the rest, "
                       "as REQUEST:BYTE:ms with REQUEST as --late-reply names it (may be repeated)."),
        QStringLiteral("REQUEST:BYTE:ms"));
    const QCommandLineOption writeResultOpt(
        QStringLiteral("write-result"),
        QStringLiteral("The result code of each write in turn, the last one for every write after (0)."),
        QStringLiteral("code,..."), QStringLiteral("0"));
    const QCommandLineOption bareResultOpt(
        QStringLiteral("bare-write-result"),
        QStringLiteral("Send the write's result without a line end (ERR_CHCU_TO_OAM0 and nothing after)."));
    const QCommandLineOption saveAccessOpt(
        QStringLiteral("save-access"),
        QStringLiteral("File the SNMP access lines and the programming time of the last write go to."),
        QStringLiteral("file"));
    const QCommandLineOption benchOpt(QStringLiteral("bench"),
                                      QStringLiteral("Answer the test and alignment commands of the bench."));
    const QCommandLineOption benchChannelOpt(
        QStringLiteral("bench-channel"),
        QStringLiteral("The bench's CHECK reply for a channel, as n:body (may be repeated)."),
        QStringLiteral("n:body"));
    const QCommandLineOption benchSampleOpt(
        QStringLiteral("bench-sample"),
        QStringLiteral(
            "The bench holds a sample alignment (clock 1401, every point and squelch number a value "
            "of its own) and reports the squelch readings 900, 850, 870 and 65535 while measuring."));
    const QCommandLineOption cutTuningOpt(
        QStringLiteral("cut-tuning"),
        QStringLiteral(
            "The bench answers a tuning group's query with only its first N points (SQL: N numbers), "
            "as GROUP:N with GROUP one of BPF, POWLOW, POWHIGH, SQL, DEV_LOW, DEV_HIGH (may be "
            "repeated)."),
        QStringLiteral("GROUP:N"));
    const QCommandLineOption orderTuningOpt(
        QStringLiteral("order-tuning"),
        QStringLiteral("The bench answers the query of BPF, POWLOW or POWHIGH with its points in this order, "
                       "each under its own number; a point given twice stands in for one left out (may be "
                       "repeated)."),
        QStringLiteral("GROUP:k,k,k,k,k,k,k,k"));
    const QCommandLineOption closeAfterOpt(
        QStringLiteral("close-after-lines"),
        QStringLiteral("Close each connection after it has brought this many lines (heartbeats included)."),
        QStringLiteral("n"));
    const QCommandLineOption shellOpt(
        QStringLiteral("shell"),
        QStringLiteral("Serve the repeater's shell on a free loopback Telnet port."));
    const QCommandLineOption shellRootOpt(QStringLiteral("shell-root"),
                                          QStringLiteral("Folder that holds the shell's file system."),
                                          QStringLiteral("folder"));
    const QCommandLineOption tftpPortOpt(QStringLiteral("shell-tftp-port"),
                                         QStringLiteral("Port the shell's tftp asks (69)."),
                                         QStringLiteral("n"), QStringLiteral("69"));
    const QCommandLineOption busyboxOpt(
        QStringLiteral("shell-busybox"),
        QStringLiteral("busybox whose tftp applet the shell runs, as the repeater does."),
        QStringLiteral("path"));
    const QCommandLineOption shellPasswordOpt(
        QStringLiteral("shell-password"),
        QStringLiteral("root's password the shell's log-in takes (Ktmolxre); any other is answered "
                       "\"Login incorrect\" and \"login:\" again, as busybox's login does."),
        QStringLiteral("password"));
    const QCommandLineOption bannerOpt(
        QStringLiteral("shell-banner"),
        QStringLiteral("A line the shell prints before its log-in prompt (a site's banner, which may hold "
                       "\"#\"); given more than once, one line each."),
        QStringLiteral("text"));
    const QCommandLineOption motdOpt(
        QStringLiteral("shell-motd"),
        QStringLiteral("A line the shell prints after a successful log-in, as busybox's login prints its "
                       "motd (\"Last login: ...\")."),
        QStringLiteral("text"));
    const QCommandLineOption loginFailDelayOpt(
        QStringLiteral("shell-login-fail-delay"),
        QStringLiteral("How long login waits before it answers a wrong password \"Login incorrect\" (3000)."),
        QStringLiteral("ms"), QStringLiteral("3000"));
    const QCommandLineOption cursorQueryOpt(
        QStringLiteral("shell-cursor-query"),
        QStringLiteral("The shell asks where the cursor is (ESC [ 6 n) after each prompt, as ash's line "
                       "editor does."));
    const QCommandLineOption bytePiecesOpt(
        QStringLiteral("shell-byte-pieces"),
        QStringLiteral("Every byte the shell prints goes out alone, ms after the one before, as a relay in "
                       "1-byte pieces passes it on."),
        QStringLiteral("ms"));
    const QCommandLineOption shellPauseOpt(
        QStringLiteral("shell-pause-after"),
        QStringLiteral("Hold the shell's output back ms right after the first time it holds the text, in "
                       "each session (may be given more than once)."),
        QStringLiteral("text:ms"));
    const QCommandLineOption columnsOpt(
        QStringLiteral("shell-columns"),
        QStringLiteral("Columns of the terminal the shell's line editor wraps the echo at (80; 0 never)."),
        QStringLiteral("n"), QStringLiteral("80"));
    const QCommandLineOption cutChunksOpt(
        QStringLiteral("cut-chunks"),
        QStringLiteral(
            "Cut everything sent (line protocol and shell) at random from this seed: each chunk in "
            "1 to 3 pieces with pauses between them, as a network may deliver it."),
        QStringLiteral("seed"));
    const QCommandLineOption cutPauseOpt(
        QStringLiteral("cut-pause"),
        QStringLiteral("The longest pause between the pieces of a cut chunk (300)."), QStringLiteral("ms"),
        QStringLiteral("300"));
    // Each option declared has to be in one of the addOptions calls before process() runs, or the
    // parser treats it as unknown and ends the program.
    parser.addOptions({portOpt,        configOpt,        saveOpt,         busyOpt,        silentOpt,
                       delayOpt,       trickleOpt,       lateOpt,         writeResultOpt, bareResultOpt,
                       saveAccessOpt,  benchOpt,         benchChannelOpt, benchSampleOpt, cutTuningOpt,
                       orderTuningOpt, closeAfterOpt,    shellOpt,        shellRootOpt,   tftpPortOpt,
                       busyboxOpt,     shellPasswordOpt, bannerOpt,       columnsOpt,     cutChunksOpt,
                       cutPauseOpt,    pauseAtOpt,       motdOpt,         shellPauseOpt});
    parser.addOptions({oneConnectionOpt, loginFailDelayOpt, cursorQueryOpt, bytePiecesOpt});
    const QCommandLineOption telnetOpeningOpt(
        QStringLiteral("shell-telnet-opening"),
        QStringLiteral(
            "Telnet commands (hexadecimal bytes) the shell's server sends first on each connection "
            "(busybox's telnetd: fffd01fffd1ffffb01fffb03)."),
        QStringLiteral("hex"));
    const QCommandLineOption telnetAwaitOpt(
        QStringLiteral("shell-telnet-await"),
        QStringLiteral("The server starts login only once the client has answered each option of its "
                       "opening, as inetutils' telnetd does."));
    const QCommandLineOption telnetAfterOpt(
        QStringLiteral("shell-telnet-after"),
        QStringLiteral("Telnet commands (hexadecimal bytes) sent right after the first time the shell's "
                       "output holds the text, in each session (may be given more than once)."),
        QStringLiteral("text:hex"));
    parser.addOptions({telnetOpeningOpt, telnetAwaitOpt, telnetAfterOpt});
    // Ends the program by itself for --help and for an unknown option, so the code below sees only
    // known options. Their values are still unchecked text.
    parser.process(app);

    // Prints the reason and gives the exit code, so that a check can be written as one return
    // statement. Returning from main also destroys the simulators already started.
    auto die = [](const QString& why) {
        std::fprintf(stderr, "repeatersim: %s\n", qPrintable(why));
        return 2;
    };
    // One flag serves the conversions below, and each overwrites it, so it has to be tested before
    // the next conversion.
    bool ok = false;
    const uint port = parser.value(portOpt).toUInt(&ok);
    // The upper limit makes the later cast to uint16_t exact. 0 is let through and asks for a free
    // port, which is then read back from sim.Port().
    if (!ok || port > 65535) {
        return die(QStringLiteral("--port takes 0..65535"));
    }
    RepeaterSim::Script script = RepeaterSim::DefaultScript();
    script.greeting = parser.isSet(busyOpt) ? QByteArray("Server busy\r\n") : QByteArray("CHCU ready\r\n");
    script.silent = parser.isSet(silentOpt);
    script.oneConnection = parser.isSet(oneConnectionOpt);
    // Both options take the same range, so one loop checks them; a target whose option is absent
    // keeps the default script's value.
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
    for (const QString& late : parser.values(lateOpt)) {
        // The last colon splits the value: CHECK3:500 gives the request CHECK3 and 500 ms. A value
        // with no colon gives -1 here, and one that starts with its only colon gives 0; both are
        // refused below.
        const qsizetype colon = late.lastIndexOf(u':');
        const QByteArray request = late.left(colon).toLatin1();
        // Tested before the number is read, since "again" is no number and would be refused. Such
        // a request goes into a set of its own and has no delay.
        if (colon > 0 && late.mid(colon + 1) == QLatin1String("again")) {
            script.repliesHeldUntilAskedAgain.insert(request);
            continue;
        }
        const int ms = late.mid(colon + 1).toInt(&ok);
        if (colon <= 0 || !ok || ms < 1 || ms > 60000) {
            return die(QStringLiteral("--late-reply takes REQUEST:ms with ms 1..60000, or REQUEST:again"));
        }
        script.lateReplies.insert(request, ms);
    }
    for (const QString& pause : parser.values(pauseAtOpt)) {
        const QStringList parts = pause.split(u':');
        // Needs its own flag, because converting ms right after would overwrite the verdict on
        // BYTE.
        bool byteOk = false;
        const int byte = parts.value(1).toInt(&byteOk);
        const int ms = parts.value(2).toInt(&ok);
        // CHECK3:4:500 passes and means four bytes, then 500 ms. value() gives an empty string for
        // a missing part, so the conversions above are harmless before the count is checked here.
        if (parts.size() != 3 || parts[0].isEmpty() || !byteOk || byte < 0 || !ok || ms < 1 || ms > 60000) {
            return die(QStringLiteral("--pause-at takes REQUEST:BYTE:ms with BYTE from 0 and ms 1..60000"));
        }
        script.pauses.insert(parts[0].toLatin1(), {byte, ms});
    }
    // The default codes are removed first, so the list holds just those of the option. It never
    // ends up empty: the option defaults to "0", and an empty value still splits into one empty
    // code, which is refused. With "0,3" the first write succeeds and every later one reports 3.
    script.writeResultCodes.clear();
    for (const QString& code : parser.value(writeResultOpt).split(u',')) {
        const int value = code.toInt(&ok);
        if (!ok || value < 0) {
            return die(QStringLiteral("--write-result takes codes from 0, separated by commas"));
        }
        script.writeResultCodes.append(value);
    }
    script.bareWriteResult = parser.isSet(bareResultOpt);
    if (parser.isSet(closeAfterOpt)) {
        const int lines = parser.value(closeAfterOpt).toInt(&ok);
        if (!ok || lines < 1) {
            return die(QStringLiteral("--close-after-lines takes a number from 1"));
        }
        script.closeAfterLines = lines;
    }
    // The interval itself was stored in the loop above; here the trickling is switched on for the
    // replies and, through readFault, for the configuration read.
    if (parser.isSet(trickleOpt)) {
        script.trickleReplies = true;
        script.readFault = RepeaterSim::Script::ReadFault::Trickle;
    }
    // Filled once and given to both servers. Without --cut-chunks the seed keeps its default,
    // while the pause limit is read and checked in any case, as its option has a default.
    SimChunkCuts cuts;
    if (parser.isSet(cutChunksOpt)) {
        cuts.seed = parser.value(cutChunksOpt).toUInt(&ok);
        if (!ok) {
            return die(QStringLiteral("--cut-chunks takes a seed 0..4294967295"));
        }
    }
    cuts.maxPauseMs = parser.value(cutPauseOpt).toInt(&ok);
    if (!ok || cuts.maxPauseMs < 0 || cuts.maxPauseMs > 60000) {
        return die(QStringLiteral("--cut-pause takes 0..60000"));
    }
    script.cuts = cuts;
    if (parser.isSet(configOpt)) {
        QFile file(parser.value(configOpt));
        // The size is checked before anything is read, so a wrong path to a huge file is refused
        // rather than loaded. Exactly 1 MiB still passes, and without the option the default
        // script's configuration stays.
        if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024) {
            return die(QStringLiteral("cannot read %1").arg(file.fileName()));
        }
        script.configuration = file.readAll();
    }
    // The script has to be complete here, as main hands it over once and does not touch it again.
    RepeaterSim sim(script, static_cast<uint16_t>(port));
    if (!sim.Listening()) {
        return die(QStringLiteral("cannot listen on 127.0.0.1:%1").arg(port));
    }
    // Any of the bench options brings the bench along, so --bench itself is needed only for a
    // bench with nothing set.
    if (parser.isSet(benchOpt) || parser.isSet(benchChannelOpt) || parser.isSet(benchSampleOpt) ||
        parser.isSet(cutTuningOpt) || parser.isSet(orderTuningOpt)) {
        auto bench = std::make_shared<RepeaterSimBench>();
        // The sample is set before the channel, cut and order options are applied, so those come
        // on top of a filled bench whatever their order on the command line.
        if (parser.isSet(benchSampleOpt)) {
            RepeaterSimBench::Values v;
            v.clock = 1401;
            for (uint32_t k = 0; k < 8; ++k) {
                // Index, frequency and value all follow from k, so a swapped or shifted point
                // shows at once: k = 2 gives point 2 at 418025000 with the value 1025.
                v.bpf[k] = {k, 400025000 + k * 9000000, 925 + 50 * k};
                v.powLow[k] = {k, 400012500 + k * 9000000, 2000 + k};
                v.powHigh[k] = {k, 400012500 + k * 9000000, 3000 + k};
                v.devLow[k] = {1536 + k, 400012500 + k * 9000000, 30000 + k};
                v.devHigh[k] = {65535, 400012500 + k * 9000000, 40000 + k};
            }
            for (uint32_t i = 0; i < 64; ++i) {
                // Gives 100 to 163, so that a number read back also tells its position.
                v.sql[i] = 100 + i;
            }
            bench->SetValues(v);
            bench->SetSqlReadings({900, 850, 870, 65535});
        }
        for (const QString& channel : parser.values(benchChannelOpt)) {
            // The first colon splits here, unlike in the options that begin with free text, so the
            // body may contain colons: 3:a:b sets channel 3 to "a:b".
            const qsizetype colon = channel.indexOf(u':');
            const int n = channel.left(colon).toInt(&ok);
            if (colon < 0 || !ok || n < 0 || n > 16) {
                return die(QStringLiteral("--bench-channel takes n:body with n 0..16"));
            }
            bench->SetChannel(n, channel.mid(colon + 1).toLatin1());
        }
        for (const QString& cut : parser.values(cutTuningOpt)) {
            const qsizetype colon = cut.indexOf(u':');
            const int n = cut.mid(colon + 1).toInt(&ok);
            // The bench itself judges the group name and the number of points, and its false
            // becomes the error message. It is not asked when the number could not be read.
            if (colon < 0 || !ok || !bench->SetCut(cut.left(colon).toLatin1(), n)) {
                return die(
                    QStringLiteral("--cut-tuning takes GROUP:N with GROUP one of BPF, POWLOW, POWHIGH, "
                                   "SQL, DEV_LOW, DEV_HIGH and N 0..8 (SQL 0..64)"));
            }
        }
        for (const QString& order : parser.values(orderTuningOpt)) {
            const qsizetype colon = order.indexOf(u':');
            QList<int> points;
            for (const QString& k : order.mid(colon + 1).split(u',')) {
                points.append(k.toInt(&ok));
                // Stops at the first bad number, because a good one after it would set ok back to
                // true: for BPF:0,x,2 the loop ends at x with ok false.
                if (!ok) {
                    break;
                }
            }
            // The loop only makes sure that the points are numbers; which groups and points are
            // acceptable is left to SetOrder.
            if (colon < 0 || !ok || !bench->SetOrder(order.left(colon).toLatin1(), points)) {
                return die(QStringLiteral("--order-tuning takes GROUP:k,k,k,k,k,k,k,k with GROUP one of BPF, "
                                          "POWLOW, POWHIGH and eight points 0..7"));
            }
        }
        // Handed over only when all bench options are applied, since the simulator is already
        // listening and a client could otherwise meet a half-filled bench.
        sim.SetBench(bench);
    }
    // Stays null without --shell, and the other shell options are then neither used nor checked.
    // Being declared after sim, the shell is destroyed first.
    std::unique_ptr<ShellSim> shell;
    if (parser.isSet(shellOpt)) {
        ShellSim::Script shellScript;
        shellScript.root = parser.value(shellRootOpt);
        shellScript.busybox = parser.value(busyboxOpt);
        // Without the option the shell script keeps its own password; assigning the empty option
        // value would replace it.
        if (parser.isSet(shellPasswordOpt)) {
            shellScript.password = parser.value(shellPasswordOpt).toUtf8();
        }
        for (const QString& line : parser.values(bannerOpt)) {
            // Each use adds one line with its own line end, in the order given on the command
            // line.
            shellScript.banner += line.toUtf8() + "\r\n";
        }
        const int failDelay = parser.value(loginFailDelayOpt).toInt(&ok);
        if (!ok || failDelay < 0 || failDelay > 60000) {
            return die(QStringLiteral("--shell-login-fail-delay takes 0..60000"));
        }
        shellScript.loginFailDelayMs = failDelay;
        shellScript.cursorQuery = parser.isSet(cursorQueryOpt);
        if (parser.isSet(bytePiecesOpt)) {
            // Written straight into the script and checked afterwards, which does no harm, as a
            // refused value ends the program before the shell is made.
            shellScript.bytePieceMs = parser.value(bytePiecesOpt).toInt(&ok);
            if (!ok || shellScript.bytePieceMs < 0 || shellScript.bytePieceMs > 1000) {
                return die(QStringLiteral("--shell-byte-pieces takes 0..1000"));
            }
        }
        if (parser.isSet(motdOpt)) {
            shellScript.motd = parser.value(motdOpt).toUtf8() + "\r\n";
        }
        for (const QString& pause : parser.values(shellPauseOpt)) {
            // The last colon splits, so the text may hold colons itself: "login: :500" waits 500
            // ms after "login: ". A colon at the very start would leave no text to wait for and is
            // refused.
            const qsizetype colon = pause.lastIndexOf(u':');
            const int ms = pause.mid(colon + 1).toInt(&ok);
            if (colon < 1 || !ok || ms < 0 || ms > 60000) {
                return die(QStringLiteral("--shell-pause-after takes TEXT:ms with ms 0..60000"));
            }
            shellScript.pauses.append({pause.left(colon).toUtf8(), ms});
        }
        const uint tftpPort = parser.value(tftpPortOpt).toUInt(&ok);
        // Unlike --port, 0 is refused: this is the port of a server to be asked, not one to listen
        // on.
        if (!ok || tftpPort == 0 || tftpPort > 65535) {
            return die(QStringLiteral("--shell-tftp-port takes 1..65535"));
        }
        shellScript.tftpPort = static_cast<uint16_t>(tftpPort);
        const int columns = parser.value(columnsOpt).toInt(&ok);
        if (!ok || columns < 0 || columns > 1000) {
            return die(QStringLiteral("--shell-columns takes 0..1000"));
        }
        shellScript.terminalColumns = columns;
        // Hexadecimal bytes, two digits each.
        const auto bytes = [](const QString& hex, QByteArray* out) {
            static const QRegularExpression kHex(QStringLiteral("^([0-9a-fA-F]{2})+$"));
            *out = QByteArray::fromHex(hex.toLatin1());
            // fromHex skips characters that are not hexadecimal, so its result cannot show bad
            // input; the expression decides instead. It wants whole pairs and at least one of
            // them: fffd01 gives three bytes, while fffd0 and an empty text are refused. The
            // output is to be used only after a true result.
            return kHex.match(hex).hasMatch();
        };
        // The conversion runs only when the option is given, since its empty value would otherwise
        // be refused as bad input.
        if (parser.isSet(telnetOpeningOpt) &&
            !bytes(parser.value(telnetOpeningOpt), &shellScript.telnetOpening)) {
            return die(QStringLiteral("--shell-telnet-opening takes hexadecimal bytes"));
        }
        shellScript.telnetAwaitsAnswers = parser.isSet(telnetAwaitOpt);
        for (const QString& after : parser.values(telnetAfterOpt)) {
            // Splits at the last colon for the same reason as the pauses above, which works
            // because the hexadecimal part cannot contain one.
            const qsizetype colon = after.lastIndexOf(u':');
            QByteArray commands;
            if (colon < 1 || !bytes(after.mid(colon + 1), &commands)) {
                return die(QStringLiteral("--shell-telnet-after takes TEXT:hex"));
            }
            shellScript.telnetAfter.append({after.left(colon).toUtf8(), commands});
        }
        shellScript.cuts = cuts;
        shell = std::make_unique<ShellSim>(shellScript);
        if (!shell->Listening()) {
            return die(QStringLiteral("cannot serve the shell"));
        }
    }
    if (shell) {
        // Printed only once both servers are listening, so whoever reads the line can connect at
        // once. The ports are those really bound, which matters for --port 0 and for the shell's
        // free port.
        std::printf("repeatersim: serving 127.0.0.1:%u, shell on 127.0.0.1:%u\n",
                    static_cast<unsigned>(sim.Port()), static_cast<unsigned>(shell->Port()));
    } else {
        std::printf("repeatersim: serving 127.0.0.1:%u\n", static_cast<unsigned>(sim.Port()));
    }
    // Output to a pipe is buffered in full, so without the flush a program that started this one
    // would wait for the line until the exit.
    std::fflush(stdout);
    const auto save = [](const QString& path, const QByteArray& bytes) {
        // QSaveFile writes to a temporary file and puts it in place at commit, so a reader finds
        // the old content or the new, never half of it. A failure is only reported, and the
        // simulator goes on serving.
        QSaveFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
            std::fprintf(stderr, "repeatersim: cannot write %s\n", qPrintable(out.fileName()));
        }
    };
    qsizetype saved = 0;
    QByteArray accessSaved;
    // Compares with what was saved last, so a pass without news touches no file. Several writes
    // within one tick lead to a single save, of the configuration as it stands then.
    const auto saveWrites = [&] {
        const QList<RepeaterSimWrite> writes = sim.Writes();
        if (parser.isSet(saveOpt) && writes.size() > saved) {
            saved = writes.size();
            save(parser.value(saveOpt), sim.Configuration());
        }
        // The access lines and the time come after the write's result, each when it comes.
        const QByteArray access =
            writes.isEmpty() ? QByteArray() : writes.last().snmp + writes.last().programTime;
        // Both texts start empty, so no access file is made before something has come. It is
        // compared by content rather than by the number of writes, because the last write's entry
        // still grows after it was first seen.
        if (parser.isSet(saveAccessOpt) && access != accessSaved) {
            accessSaved = access;
            save(parser.value(saveAccessOpt), access);
        }
    };
    const timespec tick{0, 100 * 1000 * 1000};
    // A time-out or an interrupted wait gives -1 and leads to another look at the writes, about
    // ten times a second; SIGINT or SIGTERM gives its positive number and ends the loop.
    while (sigtimedwait(&stopSignals, nullptr, &tick) < 0) {
        saveWrites();
    }
    // Catches a write that came between the last tick and the signal.
    saveWrites();
    // The simulators end at once (their destructors), whatever their connections wait for.
    return 0;
}
