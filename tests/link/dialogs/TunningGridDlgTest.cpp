// The tuning table dialog as a technician meets it: a table read from and written to the simulated radio, a
// new table's defaults, the .bat files and the cells' limits.
#include "link/dialogs/TunningGridDlg.h"
#include "LinkDialogHelpers.h"
#include "RWDlgFixture.h"
#include "common/Base.h"
#include "common/controls/MSHFlexGrid.h"
#include "common/controls/SubEdit.h"
#include "link/RadioCommand.h"
#include "support/RefusedTarget.h"
#include "support/WaitUntil.h"
#include "widgets/GridPageTest.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>

#include <sys/stat.h>

#include <algorithm>
#include <functional>

namespace {

QByteArray RadioValues();

struct TuningEnv {
    TuningEnv() : fixture(QStringLiteral("XR410"), 0, 1) {}
    void Press(int id) {
        QTest::mouseClick(dlg.findChild<QAbstractButton*>(QString::number(id)), Qt::LeftButton);
    }
    void RunTransfer(int id) {
        Press(id);
        ASSERT_TRUE(WaitUntil([&] { return !dlg.Busy(); }));
    }
    QString Cell(int row, int col) { return dlg.TuningGrid()->GetTextMatrix(row, col); }
    void TypeCell(int row, int col, const QString& text) {
        ClickCell(dlg.TuningGrid(), row, col);
        auto* edit = dlg.findChild<CSubEdit*>(QStringLiteral("1047"));
        ASSERT_TRUE(edit->isVisible());
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        Ui::FocusOut(edit);
    }
    // Starts the write of a new table to a radio that holds RadioValues() and takes delayMs a transfer.
    void StartNewTableWrite(int delayMs) {
        dlg.show();
        fixture.sim.SetTuningValues(RadioValues());
        Press(CTunningGridDlg::kInitialize);
        fixture.sim.SetTransferDelay(delayMs);
        Press(CTunningGridDlg::kWrite);
    }
    QStringList Messages() const { return fixture.Messages(); }
    std::vector<uint16_t> Codes() const { return fixture.sim.CommandCodes(); }

    RWDlgFixture fixture;
    CTunningGridDlg dlg;
};

// The radio's 704 value bytes: word w holds w + 100.
QByteArray RadioValues() {
    QByteArray out;
    for (int w = 0; w < CTuningTable::kValueWords; ++w) {
        out.append(static_cast<char>((w + 100) & 0xFF));
        out.append(static_cast<char>((w + 100) >> 8));
    }
    return out;
}

TEST(TunningGridDlg, AReadShowsTheRadiosTableAndItsBlocks) {
    TuningEnv t;
    t.dlg.show();
    t.fixture.sim.SetTuningValues(RadioValues());
    t.RunTransfer(CTunningGridDlg::kRead);
    EXPECT_EQ(t.Messages().last(), CBase::GetLangText(235));
    EXPECT_EQ(t.dlg.TuningGrid()->GetRows(), 43); // 400-470 MHz: 71 points, 9 rows per block
    EXPECT_EQ(t.Cell(1, 1), QStringLiteral("100"));
    EXPECT_EQ(t.Cell(2, 1), QString::number(101 >> 4));
    EXPECT_EQ(t.Cell(25, 1), QString::number(106 + 100)); // block 1, point 0
    EXPECT_EQ(t.Cell(34, 1), QString::number(186 + 100)); // block 2, point 0
    EXPECT_EQ(t.Cell(33, 7), QString::number(176 + 100)); // block 1, point 70
    EXPECT_EQ(t.Cell(33, 8), QString());
    EXPECT_EQ(t.Codes(), (std::vector<uint16_t>{0x45, 0x47, 0x46}));
}

TEST(TunningGridDlg, AnEditedTableIsWrittenToTheRadio) {
    TuningEnv t;
    t.dlg.show();
    t.Press(CTunningGridDlg::kInitialize);
    t.Press(CTunningGridDlg::kTuningBox);
    EXPECT_EQ(t.Cell(2, 1), QStringLiteral("2048"));
    t.TypeCell(2, 1, QStringLiteral("-1"));
    EXPECT_EQ(t.Cell(2, 1), QStringLiteral("4095"));
    t.TypeCell(17, 1, QStringLiteral("200000"));
    EXPECT_EQ(t.Cell(17, 1), QStringLiteral("131071"));
    ClickCell(t.dlg.TuningGrid(), 42, 8); // past the last point of block 2: no editor
    EXPECT_FALSE(t.dlg.findChild<CSubEdit*>(QStringLiteral("1047"))->isVisible());
    t.RunTransfer(CTunningGridDlg::kWrite);
    EXPECT_EQ(t.Messages().last(), CBase::GetLangText(233));
    const QByteArray stored = t.fixture.sim.TuningValues();
    EXPECT_EQ(static_cast<uint8_t>(stored[2]) | static_cast<uint8_t>(stored[3]) << 8, 4095 << 4);
    EXPECT_EQ(stored.mid(200, 4), QByteArray::fromHex("ffff0100")); // 131071 over words 100 and 101
    EXPECT_TRUE(t.fixture.sim.Violations().isEmpty());
}

TEST(TunningGridDlg, ADataFileRoundTripsThroughSaveAndOpen) {
    TuningEnv t;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("radio.bat"));
    t.Press(CTunningGridDlg::kInitialize);
    t.fixture.fix.Prompts().AnswerFile(path);
    t.Press(CTunningGridDlg::kSave);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    ASSERT_EQ(saved.size(), 706);
    EXPECT_EQ(saved.left(2), QByteArray::fromHex("4700"));

    CTunningGridDlg other;
    t.fixture.fix.Prompts().AnswerFile(path);
    QTest::mouseClick(other.findChild<QPushButton*>(QStringLiteral("1521")), Qt::LeftButton);
    EXPECT_EQ(other.TuningGrid()->GetRows(), 43);
    for (int row : {1, 2, 13, 17, 25, 42}) {
        EXPECT_EQ(other.TuningGrid()->GetTextMatrix(row, 1), t.Cell(row, 1)) << row;
    }
    const QString again = dir.filePath(QStringLiteral("again.bat"));
    t.fixture.fix.Prompts().AnswerFile(again);
    QTest::mouseClick(other.findChild<QPushButton*>(QStringLiteral("1522")), Qt::LeftButton);
    QFile second(again);
    ASSERT_TRUE(second.open(QIODevice::ReadOnly));
    EXPECT_EQ(second.readAll(), saved);
}

namespace {

// A data file that reads but holds no tuning table: named, with why.
QString NotATuningFile(const QString& path) {
    return CBase::GetLangText(207) + "\nFile: " + path +
           "\nReason: it is not a tuning data file: such a file starts with its number of frequency points "
           "(1 "
           "to 80) and holds at most 704 bytes of values.";
}

} // namespace

TEST(TunningGridDlg, AFileOfTheWrongSizeIsRefusedAndTheGridKept) {
    TuningEnv t;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.bat"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(707, '\x10'));
    file.close();
    t.Press(CTunningGridDlg::kInitialize);
    t.fixture.fix.Prompts().AnswerFile(path);
    t.Press(CTunningGridDlg::kOpen);
    EXPECT_EQ(t.Messages().last(), NotATuningFile(path));
    EXPECT_EQ(t.Cell(1, 1), QStringLiteral("2048"));
}

TEST(TunningGridDlg, ARefusedEntryTellsTheRadioToLeaveOnce) {
    TuningEnv t;
    t.fixture.sim.identityWord = 150;
    t.RunTransfer(CTunningGridDlg::kRead);
    EXPECT_EQ(t.Messages().last(), CBase::GetLangText(427));
    EXPECT_EQ(t.Codes(), (std::vector<uint16_t>{0x45, 0x46}));
    EXPECT_LT(t.dlg.TuningGrid()->GetRows(), 3);
}

// After an operation whose last reply the radio gave only once the operation had ended (a codeplug read whose
// end was answered late, or a table read whose leave was), within the next operation's first wait for it or
// only once its entry went out, the next table read opens the radio anew and reads the table at once: the
// late answer is not taken for its entry.
TEST(TunningGridDlg, AReadAfterAnOperationWhoseLastReplyCameLateReadsTheTableAtOnce) {
    for (const int lateReads :
         {RWDlgFixture::kAfterItsOperationReads, RWDlgFixture::kWithTheNextRequestReads}) {
        for (const bool afterTableRead : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << (afterTableRead ? "after a table read" : "after a codeplug read") << ", answered "
                         << lateReads << " reads late");
            TuningEnv t;
            t.dlg.show();
            t.fixture.sim.SetTuningValues(RadioValues());
            if (afterTableRead) {
                t.fixture.sim.LateReplyTo(CMD_EXIT_PROGRAM, lateReads);
                t.RunTransfer(CTunningGridDlg::kRead);
                EXPECT_EQ(t.Messages(),
                          QStringList{CBase::GetLangText(235)}); // the leave's answer is not awaited
                t.Press(CTunningGridDlg::kInitialize);
                t.fixture.fix.Prompts().Clear();
            } else {
                t.fixture.EndWithTheLastReplyLate(false, lateReads);
            }
            t.fixture.sim.ClearTranscript();
            t.RunTransfer(CTunningGridDlg::kRead);
            EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(235)});
            EXPECT_EQ(t.Cell(1, 1), QStringLiteral("100"));
            EXPECT_EQ(t.Codes(), (std::vector<uint16_t>{0x45, 0x47, 0x46}));
            EXPECT_EQ(t.fixture.sim.ProgrammingMode(), -1);
            EXPECT_TRUE(t.fixture.sim.Violations().isEmpty());
        }
    }
}

// Save and Write have nothing to store or send until a table has been read, opened or initialised: they are
// offered only then, also after a read the radio refused. A later refused read keeps them with the table the
// grid still holds.
TEST(TunningGridDlg, SaveAndWriteAreOfferedOnlyWithATable) {
    TuningEnv t;
    t.dlg.show();
    const auto enabled = [&](int id) {
        return t.dlg.findChild<QPushButton*>(QString::number(id))->isEnabled();
    };
    const auto offered = [&] { return enabled(CTunningGridDlg::kSave) || enabled(CTunningGridDlg::kWrite); };
    EXPECT_FALSE(offered()) << "nothing read yet";
    for (int id : {CTunningGridDlg::kOpen, CTunningGridDlg::kRead, CTunningGridDlg::kInitialize}) {
        EXPECT_TRUE(enabled(id)) << id;
    }
    t.fixture.sim.SetTuningValues(RadioValues());
    t.fixture.sim.identityWord = 150; // the radio refuses the table
    t.RunTransfer(CTunningGridDlg::kRead);
    EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(427)});
    EXPECT_FALSE(offered()) << "the refused read brought no table";
    EXPECT_TRUE(enabled(CTunningGridDlg::kRead));
    t.Press(CTunningGridDlg::kWrite);
    t.Press(CTunningGridDlg::kSave);
    EXPECT_FALSE(t.dlg.Busy());
    EXPECT_EQ(t.Messages().size(), 1);
    EXPECT_TRUE(t.fixture.fix.Prompts().Files().empty()) << "no file chooser";
    EXPECT_EQ(t.Codes(), (std::vector<uint16_t>{0x45, 0x46})) << "nothing sent after the refusal";
    EXPECT_EQ(t.fixture.sim.TuningValues(), RadioValues());

    t.Press(CTunningGridDlg::kInitialize);
    EXPECT_TRUE(enabled(CTunningGridDlg::kSave));
    EXPECT_TRUE(enabled(CTunningGridDlg::kWrite));
    t.RunTransfer(CTunningGridDlg::kRead);
    EXPECT_EQ(t.Messages().size(), 2);
    EXPECT_EQ(t.Cell(1, 1), QStringLiteral("2048")) << "the grid keeps its table";
    EXPECT_TRUE(enabled(CTunningGridDlg::kSave));
    EXPECT_TRUE(enabled(CTunningGridDlg::kWrite));
}

// The radio's values with the test points erased: the table holds no test frequencies.
QByteArray ValuesWithoutTestPoints() {
    QByteArray values = RadioValues();
    for (int b = (CTuningTable::kTestRx * 2); b < values.size(); ++b) {
        values[b] = static_cast<char>(0xFF);
    }
    return values;
}

TEST(TunningGridDlg, AReadWithoutTestPointsShowsTheDefaultsOfTheRadiosBand) {
    const struct {
        const char* model;
        int band;
        int column;
        const char* rx;
        const char* tx;
    } cases[] = {
        {"XR410", 1, 3, "420.050000", "420.000000"}, // the older portables
        {"XR410", 0, 8, "173.975000", "174.000000"}, {"XM560", 1, 4, "434.950000", "434.900000"}, // a mobile
        {"XM560", 3, 4, "374.975000", "374.950000"}, {"NB305D", 3, 3, "369.987500", "369.950000"},
        {"NB305D", 3, 4, "0.000000", "0.000000"},
    };
    for (const auto& c : cases) {
        RWDlgFixture fixture(QString::fromLatin1(c.model), 0, c.band);
        CTunningGridDlg dlg;
        dlg.show();
        fixture.sim.SetTuningValues(ValuesWithoutTestPoints());
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1523")), Qt::LeftButton);
        ASSERT_TRUE(WaitUntil([&] { return !dlg.Busy(); }));
        ASSERT_EQ(fixture.Messages().last(), CBase::GetLangText(235)) << c.model << " " << c.band;
        EXPECT_EQ(dlg.FrequencyGrid()->GetTextMatrix(1, c.column), QString::fromLatin1(c.rx))
            << c.model << " " << c.band;
        EXPECT_EQ(dlg.FrequencyGrid()->GetTextMatrix(2, c.column), QString::fromLatin1(c.tx))
            << c.model << " " << c.band;
    }
}

TEST(TunningGridDlg, ATableWithTestPointsShowsItsOwn) {
    TuningEnv t;
    t.dlg.show();
    QByteArray values = RadioValues();
    const uint32_t hz = 401012350;
    for (int k = 0; k < 4; ++k) {
        values[CTuningTable::kTestRx * 2 + k] = static_cast<char>(hz >> (8 * k)); // the first test point
    }
    t.fixture.sim.SetTuningValues(values);
    t.RunTransfer(CTunningGridDlg::kRead);
    EXPECT_EQ(t.dlg.FrequencyGrid()->GetTextMatrix(1, 1), QStringLiteral("401.012350"));
}

TEST(TunningGridDlg, RowsAreCaptionedAndTheSelectedRowCaptionsItsColumns) {
    TuningEnv t;
    t.dlg.show();
    t.Press(CTunningGridDlg::kInitialize);
    t.Press(CTunningGridDlg::kTuningBox);
    for (int row = 1; row <= 20; ++row) {
        EXPECT_FALSE(t.Cell(row, 0).isEmpty()) << row;
        EXPECT_EQ(t.Cell(row, 0), CBase::GetLangText(5200 + row)) << row;
    }
    EXPECT_EQ(t.Cell(21, 0), CBase::GetLangText(5222));
    EXPECT_EQ(t.Cell(25, 0), CBase::GetLangText(5221));

    ClickCell(t.dlg.TuningGrid(), 2, 3); // eight values
    for (int col = 1; col <= 8; ++col) {
        EXPECT_EQ(t.Cell(0, col), CBase::GetLangText(5264 + col)) << col;
    }
    ClickCell(t.dlg.TuningGrid(), 1, 1); // one value
    EXPECT_EQ(t.Cell(0, 1), CBase::GetLangText(5265));
    EXPECT_EQ(t.Cell(0, 2), QString());
    ClickCell(t.dlg.TuningGrid(), 30, 1); // a block row leaves the captions
    EXPECT_EQ(t.Cell(0, 1), CBase::GetLangText(5265));
}

TEST(TunningGridDlg, FailedTransfersTheirMessagesAndLeaving) {
    using Fault = RadioSimulator::ReplyFault;
    const struct {
        const char* what;
        uint16_t identityWord;
        uint16_t high;
        std::vector<Fault> faults;
        std::vector<uint16_t> codes;
        QByteArray leave; // the byte that left programming mode, empty when none was sent
    } cases[] = {
        {"identity below 151", 150, 470, {}, {0x45, 0x46}, QByteArray(1, '\1')},
        {"81 points", 168, 480, {}, {0x45, 0x46}, QByteArray(1, '\1')},
        {"entry reply code wrong", 168, 470, {Fault::WrongReplyCode}, {0x45, 0x46}, QByteArray(1, '\1')},
        {"table reply short",
         168,
         470,
         {Fault::None, Fault::ShortBody},
         {0x45, 0x47, 0x46},
         QByteArray(1, '\1')},
        {"table reply spoilt",
         168,
         470,
         {Fault::None, Fault::BadMessageCheck},
         {0x45, 0x47, 0x46},
         QByteArray(1, '\1')},
    };
    for (const auto& c : cases) {
        TuningEnv t;
        t.dlg.show();
        t.Press(CTunningGridDlg::kInitialize);
        const QString before = t.Cell(1, 1);
        t.fixture.sim.identityWord = c.identityWord;
        t.fixture.sim.identity.bandHighMHz = c.high;
        for (Fault f : c.faults) {
            t.fixture.sim.FaultNextReply(f);
        }
        t.RunTransfer(CTunningGridDlg::kRead);
        EXPECT_EQ(t.Messages().last(), CBase::GetLangText(427)) << c.what;
        EXPECT_EQ(t.Codes(), c.codes) << c.what;
        QByteArray leave;
        for (const auto& command : t.fixture.sim.Commands()) {
            if (command.code == 0x46) {
                leave += command.body;
            }
        }
        EXPECT_EQ(leave, c.leave) << c.what;
        EXPECT_EQ(t.Cell(1, 1), before) << c.what; // the grid keeps what it showed
        EXPECT_EQ(t.dlg.TuningGrid()->GetRows(), 43) << c.what;
    }
}

TEST(TunningGridDlg, DataFilesOutsideTheirLimitsAreRefused) {
    QTemporaryDir dir;
    const struct {
        const char* what;
        QByteArray file;
        bool accepted;
    } cases[] = {
        {"one byte", QByteArray(1, '\x08'), false},
        {"no points", QByteArray(706, '\0'), false},
        {"81 points", QByteArray(1, '\x51') + QByteArray(705, '\0'), false},
        {"707 bytes", QByteArray(1, '\x08') + QByteArray(706, '\0'), false},
        {"two bytes", QByteArray::fromHex("0800"), true},
        {"706 bytes", QByteArray(1, '\x50') + QByteArray(705, '\0'), true},
    };
    for (const auto& c : cases) {
        TuningEnv t;
        const QString path = dir.filePath(QString::fromLatin1(c.what) + QStringLiteral(".bat"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.file);
        file.close();
        t.fixture.fix.Prompts().AnswerFile(path);
        t.Press(CTunningGridDlg::kOpen);
        if (c.accepted) {
            EXPECT_TRUE(t.Messages().isEmpty()) << c.what;
            EXPECT_GE(t.dlg.TuningGrid()->GetRows(), 3) << c.what;
        } else {
            EXPECT_EQ(t.Messages(), QStringList{NotATuningFile(path)}) << c.what;
            EXPECT_LT(t.dlg.TuningGrid()->GetRows(), 3) << c.what;
        }
    }
}

TEST(TunningGridDlg, AFifoChosenAsADataFileIsNotWaitedFor) {
    TuningEnv t;
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.bat"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0); // nobody writes to it
    t.Press(CTunningGridDlg::kInitialize);
    t.fixture.fix.Prompts().AnswerFile(fifo);
    t.Press(CTunningGridDlg::kOpen);
    EXPECT_EQ(t.Cell(1, 1), QStringLiteral("2048")); // the grid keeps what it showed
    EXPECT_EQ(t.Messages(),
              QStringList{CBase::GetLangText(207) + "\nFile: " + fifo +
                          "\nReason: it is not a regular file but a device, a pipe or a socket."});
}

// Close, Esc and the window's close box during a transfer, as the user gives them.
const struct {
    const char* what;
    std::function<void(CTunningGridDlg&)> close;
} kCloseActions[] = {
    {"Close",
     [](CTunningGridDlg& dlg) {
         QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1148")), Qt::LeftButton);
     }},
    {"Esc", [](CTunningGridDlg& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); }},
    {"close box", [](CTunningGridDlg& dlg) { dlg.windowHandle()->close(); }},
};

TEST(TunningGridDlg, ClosingBeforeTheTableWentStopsTheWriteAndSaysNothingWasWritten) {
    for (const auto& action : kCloseActions) {
        SCOPED_TRACE(action.what);
        TuningEnv t;
        // The radio takes the entry request only once the dialog has been told to close.
        auto hold = t.fixture.sim.HoldTransfers();
        t.StartNewTableWrite(0);
        ASSERT_TRUE(t.dlg.Busy());
        action.close(t.dlg);
        EXPECT_TRUE(t.dlg.isVisible()); // a stop request: the dialog closes once the radio was let go
        hold.Release();
        ASSERT_TRUE(WaitUntil([&] { return !t.dlg.Busy(); }));
        EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(97501)});
        // And so it is: the radio keeps its table and was told to leave as after a failed transfer.
        EXPECT_EQ(t.fixture.sim.TuningValues(), RadioValues());
        EXPECT_EQ(t.Codes(), (std::vector<uint16_t>{0x45, 0x46}));
        EXPECT_EQ(t.fixture.sim.Commands().back().body, QByteArray(1, '\1'));
        EXPECT_EQ(t.fixture.sim.ProgrammingMode(), -1);
        EXPECT_FALSE(t.dlg.isVisible()); // the close asked for, once the write had ended
    }
}

TEST(TunningGridDlg, ClosingOnceTheTableWentLetsTheWriteEndAndSaysItWasWritten) {
    TuningEnv t;
    // The radio holds the request to leave programming mode (after the entry's two transfers and the
    // table's three) until Esc has been pressed.
    auto hold = t.fixture.sim.HoldTransfers(t.fixture.sim.TransferCount() + 6);
    t.StartNewTableWrite(0);
    ASSERT_TRUE(WaitUntil([&] { return t.fixture.sim.Holding(); }));
    EXPECT_EQ(t.Codes(), (std::vector<uint16_t>{0x45, 0x48})); // the table went
    ASSERT_TRUE(t.dlg.Busy());
    QTest::keyClick(&t.dlg, Qt::Key_Escape);
    EXPECT_TRUE(t.dlg.isVisible());
    hold.Release();
    ASSERT_TRUE(WaitUntil([&] { return !t.dlg.Busy(); }));
    EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(233)});
    const QByteArray stored = t.fixture.sim.TuningValues();
    EXPECT_EQ(static_cast<uint8_t>(stored[0]) | static_cast<uint8_t>(stored[1]) << 8, 2048); // the new table
    EXPECT_EQ(t.Codes(), (std::vector<uint16_t>{0x45, 0x48, 0x46}));
    EXPECT_EQ(t.fixture.sim.Commands().back().body, QByteArray(1, '\0'));
    EXPECT_FALSE(t.dlg.isVisible());
}

// Close, Esc or the close box while the radio's answer to the table's request is on its way: the table went,
// so the exchange ends as it does and the user is told its real outcome (the radio took the table written,
// the table read is shown); the radio leaves programming mode normally, and then the dialog closes.
TEST(TunningGridDlg, ClosingWhileTheTablesAnswerIsOnItsWayTellsTheRealOutcome) {
    for (const bool write : {false, true}) {
        for (const auto& action : kCloseActions) {
            SCOPED_TRACE(testing::Message() << action.what << (write ? ", Write" : ", Read"));
            TuningEnv t;
            t.dlg.show();
            t.Press(CTunningGridDlg::kInitialize);
            t.fixture.sim.SetTuningValues(RadioValues());
            const uint16_t table = write ? CMD_WRITE_TUNING : CMD_READ_PARAM;
            {
                SleepGate gate;
                t.fixture.sim.HoldReplyTo(table);
                t.Press(write ? CTunningGridDlg::kWrite : CTunningGridDlg::kRead);
                ASSERT_TRUE(WaitUntil([&] { return t.fixture.sim.HoldingReply(); })); // the table went
                action.close(t.dlg);
                EXPECT_TRUE(t.dlg.isVisible());
                t.fixture.sim.ReleaseReply();
            }
            ASSERT_TRUE(WaitUntil([&] { return !t.dlg.Busy(); }));
            EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(write ? 233 : 235)});
            EXPECT_EQ(t.Codes(), (std::vector<uint16_t>{0x45, table, 0x46}));
            EXPECT_EQ(t.fixture.sim.Commands().back().body, QByteArray(1, '\0'));
            EXPECT_EQ(t.fixture.sim.Modes(), QStringLiteral("normal"));
            const QByteArray stored = t.fixture.sim.TuningValues();
            if (write) {
                EXPECT_EQ(static_cast<uint8_t>(stored[0]) | static_cast<uint8_t>(stored[1]) << 8, 2048);
            } else {
                EXPECT_EQ(t.Cell(1, 1), QStringLiteral("100")); // the radio's table
            }
            EXPECT_FALSE(t.dlg.isVisible());
        }
    }
}

// Every control of the dialog pressed while the radio is taken out of programming mode after a read or a
// write (its answer to the leave held): nothing goes to the radio after the leave, and the dialog closes once
// it is idle.
TEST(TunningGridDlg, EveryControlPressedDuringTheLeaveSendsNothingAfterIt) {
    for (const bool write : {false, true}) {
        SCOPED_TRACE(write ? "Write" : "Read");
        TuningEnv t;
        t.dlg.show();
        t.Press(CTunningGridDlg::kInitialize);
        t.fixture.sim.SetTuningValues(RadioValues());
        {
            SleepGate gate;
            t.fixture.sim.HoldReplyTo(CMD_EXIT_PROGRAM);
            t.Press(write ? CTunningGridDlg::kWrite : CTunningGridDlg::kRead);
            ASSERT_TRUE(WaitUntil([&] { return t.fixture.sim.HoldingReply(); }));
            for (const int id :
                 {CTunningGridDlg::kRead, CTunningGridDlg::kWrite, CTunningGridDlg::kOpen,
                  CTunningGridDlg::kSave, CTunningGridDlg::kInitialize, CTunningGridDlg::kTuningBox,
                  CTunningGridDlg::kFrequencyBox, CTunningGridDlg::kClose}) {
                t.Press(id);
            }
            ClickCell(t.dlg.TuningGrid(), 1, 1);
            QTest::keyClick(&t.dlg, Qt::Key_Escape);
            t.fixture.sim.ReleaseReply();
        }
        ASSERT_TRUE(WaitUntil([&] { return !t.dlg.Busy(); }));
        ASSERT_TRUE(PostedEventsHandled());
        EXPECT_EQ(t.Codes(), (std::vector<uint16_t>{0x45, write ? CMD_WRITE_TUNING : CMD_READ_PARAM, 0x46}));
        EXPECT_EQ(t.fixture.sim.Modes(), QStringLiteral("normal"));
        EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(write ? 233 : 235)});
        EXPECT_FALSE(t.dlg.isVisible());
    }
}

TEST(TunningGridDlg, ClosingDuringAReadStopsItAndTheGridKeepsItsTable) {
    TuningEnv t;
    t.dlg.show();
    t.Press(CTunningGridDlg::kInitialize);
    t.fixture.sim.SetTuningValues(RadioValues());
    // The radio takes the entry request only once the dialog has been closed.
    auto hold = t.fixture.sim.HoldTransfers();
    t.Press(CTunningGridDlg::kRead);
    ASSERT_TRUE(t.dlg.Busy());
    t.dlg.windowHandle()->close();
    EXPECT_TRUE(t.dlg.isVisible());
    hold.Release();
    ASSERT_TRUE(WaitUntil([&] { return !t.dlg.Busy(); }));
    EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(97502)});
    EXPECT_EQ(t.Codes(), (std::vector<uint16_t>{0x45, 0x46}));
    EXPECT_EQ(t.Cell(1, 1), QStringLiteral("2048")); // the new table, not the radio's
    EXPECT_FALSE(t.dlg.isVisible());
}

// A radio slow to answer its entry (each read finds nothing for a while) is told to leave programming mode
// when the dialog is closed while the program waits for that answer.
TEST(TunningGridDlg, ClosingWhileTheRadioIsSlowToAnswerItsEntryTellsItToLeave) {
    const struct {
        const char* what;
        int button;
        size_t close; // in kCloseActions
        int text;
    } cases[] = {
        {"Write, then Close", CTunningGridDlg::kWrite, 0, 97501},
        {"Read, then Esc", CTunningGridDlg::kRead, 1, 97502},
        {"Write, then the close box", CTunningGridDlg::kWrite, 2, 97501},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TuningEnv t;
        t.dlg.show();
        t.Press(CTunningGridDlg::kInitialize);
        t.fixture.sim.SetTuningValues(RadioValues());
        t.fixture.sim.SetTransferDelay(10); // 300 reads of nothing ready take 3 s
        t.fixture.sim.FaultNextReply(RadioSimulator::ReplyFault::Withheld);
        t.Press(c.button);
        ASSERT_TRUE(WaitUntil([&] { return !t.Codes().empty(); })); // the radio has the request
        ASSERT_TRUE(t.dlg.Busy());
        kCloseActions[c.close].close(t.dlg);
        ASSERT_TRUE(WaitUntil([&] { return !t.dlg.Busy(); }));
        EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(c.text)});
        EXPECT_EQ(t.Codes(), (std::vector<uint16_t>{0x45, 0x46}));
        EXPECT_EQ(t.fixture.sim.Commands().back().body, QByteArray(1, '\1'));
        EXPECT_EQ(t.fixture.sim.ProgrammingMode(), -1);
        EXPECT_EQ(t.fixture.sim.TuningValues(), RadioValues());
        EXPECT_EQ(t.Cell(1, 1), QStringLiteral("2048")); // the grid keeps the new table
        EXPECT_FALSE(t.dlg.isVisible());                 // closed once the radio was told to leave
    }
}

// A radio that takes the entry request but never answers it: when the wait runs out the dialog says the
// transfer failed, and the radio was told to leave the programming mode it entered for the table.
TEST(TunningGridDlg, ARadioThatNeverAnswersItsEntryIsToldToLeave) {
    for (const int button : {CTunningGridDlg::kRead, CTunningGridDlg::kWrite}) {
        SCOPED_TRACE(button == CTunningGridDlg::kRead ? "Read" : "Write");
        TuningEnv t;
        t.dlg.show();
        t.Press(CTunningGridDlg::kInitialize);
        t.fixture.sim.SetTuningValues(RadioValues());
        t.fixture.sim.FaultNextReply(RadioSimulator::ReplyFault::Withheld);
        t.RunTransfer(button);
        EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(427)});
        EXPECT_EQ(t.fixture.sim.Commands().front().body,
                  QByteArray(1, button == CTunningGridDlg::kRead ? '\4' : '\5'));
        EXPECT_EQ(t.Codes(), (std::vector<uint16_t>{0x45, 0x46}));
        EXPECT_EQ(t.fixture.sim.Commands().back().body, QByteArray(1, '\1'));
        EXPECT_EQ(t.fixture.sim.ProgrammingMode(), -1);
        EXPECT_EQ(t.fixture.sim.TuningValues(), RadioValues());
        EXPECT_EQ(t.Cell(1, 1), QStringLiteral("2048")); // the grid keeps the new table
        EXPECT_TRUE(t.dlg.findChild<QPushButton*>(QStringLiteral("1523"))->isEnabled());
    }
}

// Close, Esc or the close box while the table's own answer is awaited (the radio holds it until the user has
// acted), and each of them after a failure shown while the radio still owed the table's answer: the radio
// ends in normal mode, told once to leave programming mode, and the dialog closes once it is idle.
TEST(TunningGridDlg, EveryWayOutWhileTheTablesAnswerIsAwaitedOrOwedLeavesTheRadioInNormalMode) {
    for (const bool afterFailure : {false, true}) {
        for (const int button : {CTunningGridDlg::kRead, CTunningGridDlg::kWrite}) {
            for (const auto& action : kCloseActions) {
                SCOPED_TRACE(testing::Message()
                             << action.what << (button == CTunningGridDlg::kRead ? ", Read" : ", Write")
                             << (afterFailure ? ", after a failure, the radio owing" : ", answer awaited"));
                TuningEnv t;
                t.dlg.show();
                t.Press(CTunningGridDlg::kInitialize);
                t.fixture.sim.SetTuningValues(RadioValues());
                const uint16_t table = button == CTunningGridDlg::kRead ? CMD_READ_PARAM : CMD_WRITE_TUNING;
                if (afterFailure) {
                    t.fixture.sim.LateReplyTo(table, 5000); // later than the table's wait and the leave's
                    t.RunTransfer(button);
                    ASSERT_EQ(t.Messages(), QStringList{CBase::GetLangText(427)});
                } else {
                    t.fixture.sim.HoldReplyTo(table);
                    t.Press(button);
                    ASSERT_TRUE(WaitUntil([&] { return t.fixture.sim.HoldingReply(); }));
                    action.close(t.dlg);
                    t.fixture.sim.ReleaseReply();
                    ASSERT_TRUE(WaitUntil([&] { return !t.dlg.Busy(); }));
                    EXPECT_FALSE(t.dlg.isVisible()); // closed once the radio was let go
                }
                // Told once to leave: with 1 after a failure; a stop that came only after the answer lets
                // the transfer end as it does, with 0.
                EXPECT_EQ(t.fixture.sim.Modes(), QStringLiteral("normal"));
                EXPECT_EQ(t.Codes(), (std::vector<uint16_t>{0x45, table, 0x46}));
                if (afterFailure) {
                    EXPECT_EQ(t.fixture.sim.Commands().back().body, QByteArray(1, '\1'));
                    action.close(t.dlg);
                    EXPECT_FALSE(t.dlg.isVisible());
                    EXPECT_EQ(t.fixture.sim.Modes(), QStringLiteral("normal"));
                }
            }
        }
    }
}

TEST(TunningGridDlg, ClosingDuringATransferWaitsForIt) {
    auto t = std::make_unique<TuningEnv>();
    t->fixture.sim.SetTransferDelay(50);
    t->Press(CTunningGridDlg::kRead);
    EXPECT_TRUE(t->dlg.Busy());
    t.reset(); // the dialog joins its worker before it goes
    SUCCEED();
}

} // namespace

// Values typed and not yet saved or written are asked about before Close, Esc outside a cell or the close box
// drops them: Esc at the question stays, No closes, Yes saves them to a file and then closes. Values as read,
// opened, initialised, saved or written close without a question.
TEST(TunningGridDlg, ClosingWithValuesNotSavedOrWrittenAsksFirst) {
    for (const auto& action : kCloseActions) {
        SCOPED_TRACE(action.what);
        TuningEnv t;
        const QString question = CBase::GetLangText(97941);
        QTemporaryDir dir;
        t.dlg.show();
        t.Press(CTunningGridDlg::kInitialize);
        t.Press(CTunningGridDlg::kTuningBox);
        t.TypeCell(1, 1, QStringLiteral("1234"));

        t.fixture.fix.Prompts().AnswerMessage(ScriptedPrompts::kEscape);
        action.close(t.dlg);
        EXPECT_TRUE(t.dlg.isVisible());
        EXPECT_EQ(t.Messages(), QStringList{question});
        EXPECT_EQ(t.Cell(1, 1), QStringLiteral("1234"));

        // Yes, and the file chooser cancelled: nothing kept, the dialog stays.
        t.fixture.fix.Prompts().AnswerMessage(Prompt::kIdYes);
        action.close(t.dlg);
        EXPECT_TRUE(t.dlg.isVisible());

        // Yes with a file: the values are in it and the dialog ends.
        const QString path = dir.filePath(QStringLiteral("kept.bat"));
        t.fixture.fix.Prompts().AnswerMessage(Prompt::kIdYes);
        t.fixture.fix.Prompts().AnswerFile(path);
        action.close(t.dlg);
        EXPECT_FALSE(t.dlg.isVisible());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        ASSERT_EQ(saved.size(), 706);
        EXPECT_EQ(saved.mid(2, 2), QByteArray::fromHex("d204")); // word 0: 1234
        EXPECT_EQ(t.Messages(), (QStringList{question, question, question}));
    }
}

TEST(TunningGridDlg, NoDropsTheValuesAndValuesWrittenOrAsInitialisedCloseWithoutAQuestion) {
    for (const auto& action : kCloseActions) {
        SCOPED_TRACE(action.what);
        TuningEnv t;
        t.dlg.show();
        t.Press(CTunningGridDlg::kInitialize);
        t.Press(CTunningGridDlg::kTuningBox);
        t.TypeCell(1, 1, QStringLiteral("1234"));
        t.fixture.fix.Prompts().AnswerMessage(Prompt::kIdNo);
        action.close(t.dlg);
        EXPECT_FALSE(t.dlg.isVisible());
        EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(97941)});
        EXPECT_TRUE(t.fixture.fix.Prompts().Files().empty());

        // Initialised only: nothing typed, nothing asked.
        t.fixture.fix.Prompts().Clear();
        t.dlg.show();
        t.Press(CTunningGridDlg::kInitialize);
        action.close(t.dlg);
        EXPECT_FALSE(t.dlg.isVisible());
        EXPECT_TRUE(t.Messages().isEmpty());

        // Typed, then written to the radio: nothing asked.
        t.dlg.show();
        t.Press(CTunningGridDlg::kInitialize);
        t.TypeCell(1, 1, QStringLiteral("1234"));
        t.RunTransfer(CTunningGridDlg::kWrite);
        EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(233)});
        action.close(t.dlg);
        EXPECT_FALSE(t.dlg.isVisible());
        EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(233)});
    }
}

// The technician keeps the table as a file (Save, or Yes at the close question) where it cannot go: a folder
// that is missing, one this user may not write into, a full disk, a FIFO or a link to a device. The message
// names the file and why, the file there stays as it was, and the values stay in the dialog, still asked
// about when it closes.
TEST(TunningGridDlg, ASaveThatCannotBeWrittenSaysWhyAndKeepsTheValues) {
    const QByteArray old(706, '\x5a');
    for (const RefusedTarget::Place place : RefusedTarget::kEveryPlace) {
        for (const bool atTheQuestion : {false, true}) {
            RefusedTarget target(place, QStringLiteral("backup.bat"), old);
            if (!target.Unavailable().isEmpty()) {
                GTEST_SKIP() << target.Unavailable().toStdString();
            }
            SCOPED_TRACE(target.What());
            SCOPED_TRACE(atTheQuestion ? "Yes at the close question" : "Save");
            TuningEnv t;
            const QString question = CBase::GetLangText(97941);
            ASSERT_TRUE(RefusedTarget::OpenToOthers(t.fixture.fix.Folder().Path()));
            t.dlg.show();
            t.Press(CTunningGridDlg::kInitialize);
            t.Press(CTunningGridDlg::kTuningBox);
            t.TypeCell(1, 1, QStringLiteral("1234"));
            {
                const auto refused = target.Refuse();
                t.fixture.fix.Prompts().AnswerFile(target.Path());
                if (atTheQuestion) {
                    t.fixture.fix.Prompts().AnswerMessage(Prompt::kIdYes);
                    t.Press(CTunningGridDlg::kClose);
                } else {
                    t.Press(CTunningGridDlg::kSave);
                }
            }
            QStringList expected;
            if (atTheQuestion) {
                expected << question;
            }
            expected << QStringLiteral(
                            "The tuning table could not be saved; its values stay in the dialog.\nFile: ") +
                            target.Path() + u'\n' + target.ReasonLine();
            EXPECT_EQ(t.Messages(), expected);
            EXPECT_TRUE(target.Untouched());
            EXPECT_TRUE(t.dlg.isVisible());
            EXPECT_EQ(t.Cell(1, 1), QStringLiteral("1234"));

            // Still unsaved: closing asks again.
            t.fixture.fix.Prompts().Clear();
            t.fixture.fix.Prompts().AnswerMessage(Prompt::kIdNo);
            t.Press(CTunningGridDlg::kClose);
            EXPECT_EQ(t.Messages(), QStringList{question});
            EXPECT_FALSE(t.dlg.isVisible());
        }
    }
}
