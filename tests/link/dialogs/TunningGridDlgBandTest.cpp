// The tuning table written to a radio of another band: refused before anything reaches the radio, with the
// radio's band and the table's named, programming mode left, and the grid kept as it was.
#include "RWDlgFixture.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/controls/MSHFlexGrid.h"
#include "link/dialogs/TunningGridDlg.h"
#include "support/FileBytes.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The 704 value bytes a radio keeps: word w holds w + 7.
QByteArray BandRadioValues() {
    QByteArray out;
    for (int w = 0; w < CTuningTable::kValueWords; ++w) {
        out.append(static_cast<char>((w + 7) & 0xFF));
        out.append(static_cast<char>((w + 7) >> 8));
    }
    return out;
}

void Press(CTunningGridDlg& dlg, int id) {
    QTest::mouseClick(dlg.findChild<QAbstractButton*>(QString::number(id)), Qt::LeftButton);
}

bool RunTransfer(CTunningGridDlg& dlg, int id) {
    Press(dlg, id);
    return WaitUntil([&dlg] { return !dlg.Busy(); });
}

QByteArray LeaveBytes(const RadioSimulator& sim) {
    QByteArray out;
    for (const auto& c : sim.Commands()) {
        if (c.code == 0x46) {
            out += c.body;
        }
    }
    return out;
}

// The values of a .bat file made by a radio of a 70 MHz band from lowMhz: its eight test points across
// the band, at lowMhz + 1.125 MHz and on, 9 MHz apart, receive and transmit alike (words 320 to 351, u32 Hz).
QByteArray ValuesWithTestPoints(int lowMhz) {
    QByteArray values = BandRadioValues();
    for (int i = 0; i < 8; ++i) {
        const uint32_t hz = static_cast<uint32_t>(lowMhz + 1 + 9 * i) * 1000000u + 125000u;
        for (int word : {CTuningTable::kTestRx + 2 * i, CTuningTable::kTestTx + 2 * i}) {
            for (int k = 0; k < 4; ++k) {
                values[2 * word + k] = static_cast<char>(hz >> (8 * k));
            }
        }
    }
    return values;
}

// The same values with the test points erased: the file holds no test frequencies.
QByteArray BandValuesWithoutTestPoints() {
    QByteArray values = BandRadioValues();
    values.replace(2 * CTuningTable::kTestRx, 64, QByteArray(64, '\xFF'));
    return values;
}

// How the grid got its table before the write.
enum class Source { ReadFromRadio, Initialize, DataFile };

} // namespace

TEST(TunningGridDlgBand, AWriteToARadioOfAnotherBandIsRefusedAndTheRadioKeepsEveryValue) {
    const struct {
        const char* what;
        Source source;
        int sourceBand; // band index of the radio read, of the model's band or of the radio that made the
                        // file
        int radioBand;  // the radio written
        const char* radioText;
        const char* tableText;
    } cases[] = {
        {"read 136-174, written to 400-470", Source::ReadFromRadio, 0, 1, "400-470 MHz, 71 frequency points",
         "136-174 MHz, 39 frequency points"},
        {"read 400-470, written to 136-174", Source::ReadFromRadio, 1, 0, "136-174 MHz, 39 frequency points",
         "400-470 MHz, 71 frequency points"},
        {"read 400-470, written to 450-520 (same count)", Source::ReadFromRadio, 1, 2,
         "450-520 MHz, 71 frequency points", "400-470 MHz, 71 frequency points"},
        {"new table of 400-470, written to 450-520", Source::Initialize, 1, 2,
         "450-520 MHz, 71 frequency points", "400-470 MHz, 71 frequency points"},
        {"file of 39 points, written to 400-470", Source::DataFile, 0, 1, "400-470 MHz, 71 frequency points",
         "39 frequency points"},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RWDlgFixture fixture(QStringLiteral("XR410"), 0, c.sourceBand);
        CTunningGridDlg dlg;
        dlg.show();
        switch (c.source) {
        case Source::ReadFromRadio:
            fixture.sim.identity.SetBand(c.sourceBand);
            fixture.sim.SetTuningValues(BandRadioValues());
            ASSERT_TRUE(RunTransfer(dlg, CTunningGridDlg::kRead));
            ASSERT_EQ(fixture.Messages().last(), CBase::GetLangText(235));
            break;
        case Source::Initialize:
            Press(dlg, CTunningGridDlg::kInitialize);
            break;
        case Source::DataFile: {
            const QString path = dir.filePath(QStringLiteral("vhf.bat"));
            ASSERT_TRUE(WriteFileBytes(path, QByteArray::fromHex("2700") + BandRadioValues()));
            fixture.fix.Prompts().AnswerFile(path);
            Press(dlg, CTunningGridDlg::kOpen);
            break;
        }
        }
        const int rowsBefore = dlg.TuningGrid()->GetRows();
        const QString cellBefore = dlg.TuningGrid()->GetTextMatrix(25, 1);
        ASSERT_GE(rowsBefore, 3);

        fixture.sim.identity.SetBand(c.radioBand);
        const QByteArray radioOwn = QByteArray(BandRadioValues()).replace(0, 2, QByteArray::fromHex("3412"));
        fixture.sim.SetTuningValues(radioOwn);
        fixture.sim.ClearTranscript();
        ASSERT_TRUE(RunTransfer(dlg, CTunningGridDlg::kWrite));

        EXPECT_EQ(fixture.Messages().last(), CBase::GetLangText(81250)
                                                 .arg(QString::fromLatin1(c.radioText))
                                                 .arg(QString::fromLatin1(c.tableText)));
        EXPECT_EQ(fixture.sim.TuningValues(), radioOwn); // nothing of the radio's was overwritten
        EXPECT_EQ(fixture.sim.CommandCodes(), (std::vector<uint16_t>{0x45, 0x46}));
        EXPECT_EQ(LeaveBytes(fixture.sim), QByteArray(1, '\1'));
        EXPECT_EQ(dlg.TuningGrid()->GetRows(), rowsBefore); // the grid keeps its table
        EXPECT_EQ(dlg.TuningGrid()->GetTextMatrix(25, 1), cellBefore);
    }
}

TEST(TunningGridDlgBand, ATableFromAFileGoesToARadioOfItsPointCountAndThenBelongsToItsBand) {
    RWDlgFixture fixture(QStringLiteral("XR410"), 0, 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("uhf.bat"));
    // A file without test frequencies tells only its point count.
    ASSERT_TRUE(WriteFileBytes(path, QByteArray::fromHex("4700") + BandValuesWithoutTestPoints()));
    CTunningGridDlg dlg;
    dlg.show();
    fixture.fix.Prompts().AnswerFile(path);
    Press(dlg, CTunningGridDlg::kOpen);

    fixture.sim.identity.SetBand(2); // 450-520: 71 points, as the file
    ASSERT_TRUE(RunTransfer(dlg, CTunningGridDlg::kWrite));
    EXPECT_EQ(fixture.Messages().last(), CBase::GetLangText(233));
    EXPECT_EQ(fixture.sim.TuningValues().mid(2 * CTuningTable::kBlock1, 2 * 71),
              BandValuesWithoutTestPoints().mid(2 * CTuningTable::kBlock1, 2 * 71));

    // Written once, the table is that radio's: another radio of the same count but of another band is
    // refused.
    fixture.sim.identity.SetBand(1);
    const QByteArray before = fixture.sim.TuningValues();
    ASSERT_TRUE(RunTransfer(dlg, CTunningGridDlg::kWrite));
    EXPECT_EQ(fixture.Messages().last(), CBase::GetLangText(81250)
                                             .arg(QStringLiteral("400-470 MHz, 71 frequency points"))
                                             .arg(QStringLiteral("450-520 MHz, 71 frequency points")));
    EXPECT_EQ(fixture.sim.TuningValues(), before);
}

TEST(TunningGridDlgBand, AFileWhoseTestFrequenciesLieOutsideTheRadiosBandIsRefused) {
    const struct {
        const char* what;
        int fileLow;         // the band of the radio that made the file (0: no test frequencies)
        int radioBand;       // of the radio written, 71 points as the file
        const char* refusal; // the table's part of text 81250; empty when the file is written
    } cases[] = {
        {"400-470 file to a 450-520 radio", 400, 2, "71 frequency points, test frequency 401.125000 MHz"},
        {"450-520 file to a 400-470 radio", 450, 1, "71 frequency points, test frequency 478.125000 MHz"},
        {"400-470 file to a 400-470 radio", 400, 1, ""},
        {"file without test frequencies to a 450-520 radio", 0, 2, ""},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RWDlgFixture fixture(QStringLiteral("XR410"), 0, 1);
        const QByteArray values =
            c.fileLow != 0 ? ValuesWithTestPoints(c.fileLow) : BandValuesWithoutTestPoints();
        const QString path = dir.filePath(QStringLiteral("made.bat"));
        ASSERT_TRUE(WriteFileBytes(path, QByteArray::fromHex("4700") + values));
        CTunningGridDlg dlg;
        dlg.show();
        fixture.fix.Prompts().AnswerFile(path);
        Press(dlg, CTunningGridDlg::kOpen);
        ASSERT_GE(dlg.TuningGrid()->GetRows(), 3);

        fixture.sim.identity.SetBand(c.radioBand);
        const QByteArray radioOwn = QByteArray(BandRadioValues()).replace(0, 2, QByteArray::fromHex("3412"));
        fixture.sim.SetTuningValues(radioOwn);
        fixture.sim.ClearTranscript();
        ASSERT_TRUE(RunTransfer(dlg, CTunningGridDlg::kWrite));
        const QString radioText = c.radioBand == 1 ? QStringLiteral("400-470 MHz, 71 frequency points")
                                                   : QStringLiteral("450-520 MHz, 71 frequency points");
        if (*c.refusal != 0) {
            EXPECT_EQ(fixture.Messages().last(),
                      CBase::GetLangText(81250).arg(radioText).arg(QString::fromLatin1(c.refusal)));
            EXPECT_EQ(fixture.sim.TuningValues(), radioOwn); // nothing of the radio's was overwritten
            EXPECT_EQ(fixture.sim.CommandCodes(), (std::vector<uint16_t>{0x45, 0x46}));
            EXPECT_EQ(LeaveBytes(fixture.sim), QByteArray(1, '\1'));
        } else {
            EXPECT_EQ(fixture.Messages().last(), CBase::GetLangText(233));
            EXPECT_EQ(fixture.sim.TuningValues().mid(2 * CTuningTable::kBlock1, 2 * 71),
                      values.mid(2 * CTuningTable::kBlock1, 2 * 71));
            EXPECT_EQ(fixture.sim.CommandCodes(), (std::vector<uint16_t>{0x45, 0x48, 0x46}));
        }
    }
}
