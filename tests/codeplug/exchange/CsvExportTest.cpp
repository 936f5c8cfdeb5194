#include "CsvFixture.h"

#include "common/Base.h"

#include "support/FileBytes.h"
#include "support/RefusedTarget.h"

#include <QDir>
#include <QFile>

using namespace csvtest;

namespace {

const QString kGolden = QStringLiteral(VORL_SOURCE_DIR "/tests/codeplug/exchange/golden.csv");

class CsvExportTest : public CsvTest {};

} // namespace

TEST_F(CsvExportTest, ExportOfTheFixtureEqualsTheGoldenFile) {
    const QString path = folder.FilePath(QStringLiteral("export.csv"));
    ASSERT_TRUE(ExportCsvFile(*fixture, path));
    const QByteArray bytes = ReadFileBytes(path);
    if (qEnvironmentVariableIsSet("VORL_WRITE_GOLDEN")) {
        QFile out(kGolden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
    }
    ASSERT_TRUE(bytes.startsWith(QByteArray("\xFF\xFE", 2)));
    EXPECT_EQ(bytes, ReadFileBytes(kGolden));
}

TEST_F(CsvExportTest, LinesEndWithCrLfAndEveryCellWithTab) {
    const QStringList lines = Lines(ExportCsv(*fixture));
    // The text ends with the two empty lines behind the status messages and nothing after the last CR LF.
    ASSERT_GE(lines.size(), 4);
    EXPECT_EQ(lines.mid(lines.size() - 3), (QStringList{"", "", ""}));
    EXPECT_EQ(lines[lines.size() - 4].right(1), "\t");
    EXPECT_EQ(lines[0], "T90055\tXR410\t400\t470\t1\tV2.16\t");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "  T802\tT1656\t2\t");
    for (qsizetype i = 3; i < lines.size(); ++i) {
        const bool head = lines[i].startsWith(u"T1604\t") || lines[i].startsWith(u" T1654\t") ||
                          lines[i].startsWith(u" T3600\t") || lines[i].startsWith(u" T4255\t") ||
                          lines[i].startsWith(u" T1665\t") || lines[i].startsWith(u"T3900\t");
        if (!lines[i].isEmpty() && !head) {
            EXPECT_TRUE(lines[i].endsWith(u'\t')) << "line " << i + 1 << ": " << lines[i].toStdString();
        }
        EXPECT_FALSE(lines[i].contains(u'\n') || lines[i].contains(u'\r'));
    }
}

TEST_F(CsvExportTest, CellsTakeTheFormsOfTheirFields) {
    const QString text = ExportCsv(*fixture);
    const QStringList lines = Lines(text);
    // Digital channel 5: number, frequency in Hz, the empty name in its own column, 16-bit values as stored.
    const QStringList ch5 = lines[LineStarting(text, QStringLiteral("5\t")) - 1].split(u'\t');
    EXPECT_EQ(ch5.mid(0, 3), (QStringList{"5", "400012500", "400012500"}));
    EXPECT_EQ(ch5[5], "512");
    EXPECT_EQ(ch5[11], "");
    EXPECT_EQ(ch5[26], "65535");
    EXPECT_EQ(ch5.size(), 45); // 44 cells and the empty text behind the last TAB
    // Analog channel 2: tones as twelve hexadecimal digits of all six bytes.
    const QStringList ch2 = lines[LineStarting(text, QStringLiteral("2\t450025000")) - 1].split(u'\t');
    EXPECT_EQ(ch2[5], "36372E3000FF");
    EXPECT_EQ(ch2[6], "443032334E00");
    EXPECT_EQ(ch2.size(), 41);
    // Scan list 1 with five members: cell 3 holds six, the members follow cell 25.
    const QStringList scan = lines[LineStarting(text, QStringLiteral("Scan 1\t")) - 1].split(u'\t');
    EXPECT_EQ(scan[2], "6");
    EXPECT_EQ(scan.mid(25, 5), (QStringList{"1", "2", "5", "7", "2"}));
    // A call ID of 0xFFFFFFFF is written signed; zone 10 without members has three cells.
    EXPECT_GT(LineStarting(text, QStringLiteral("300\tAll call\t-1\t4\t")), 0);
    EXPECT_GT(LineStarting(text, QStringLiteral("Empty\t10\t0\t\r")) +
                  LineStarting(text, QStringLiteral("Empty\t10\t0\t")),
              0);
}

TEST_F(CsvExportTest, LeavesOutWhatTheExchangeDoesNotCarry) {
    // Zones behind 248 and status messages behind 128 stay out; so does a status message without text.
    SetZone(*fixture, 250, QStringLiteral("Zone 250"), {1});
    SetStatusMessage(*fixture, 3, QString(), 9, 5);
    const QString text = ExportCsv(*fixture);
    EXPECT_FALSE(text.contains(u"Not exported"));
    EXPECT_FALSE(text.contains(u"Zone 250"));
    EXPECT_EQ(LineStarting(text, QStringLiteral("3\t")), 0);
    EXPECT_GT(LineStarting(text, QStringLiteral("T3900\t3")), 0);
    EXPECT_GT(LineStarting(text, QStringLiteral("T1604\t3")), 0);
}

TEST_F(CsvExportTest, QuickTextWithoutNumberGetsItsPosition) {
    SetQuickText(*fixture, 4, QStringLiteral("Fourth"), 0xFF);
    SetQuickText(*fixture, 5, QStringLiteral("Fifth"), 0);
    const QString text = ExportCsvQuickTexts(*fixture);
    EXPECT_TRUE(text.contains(u"Fourth\t4\t\r\n"));
    EXPECT_TRUE(text.contains(u"Fifth\t5\t\r\n"));
    EXPECT_TRUE(text.startsWith(u" T1665\t4\r\nT1605\t\r\n"));
}

TEST_F(CsvExportTest, EmptyListsKeepTheirHeadTitleAndEmptyLine) {
    fixture->FillArea(ZONE_TABLE, 0xFF);
    EXPECT_EQ(ExportCsvZones(*fixture), "T1604\t0\r\nT904\tT900\tT1102\t\r\n\r\n");
}

TEST_F(CsvExportTest, AFailedWriteIsReportedAndLeavesTheOldFileWhole) {
    const QString path = folder.WriteFile(QStringLiteral("old.csv"), QByteArray(100000, 'x'));
    // A longer file is replaced whole.
    ASSERT_TRUE(ExportCsvFile(*fixture, path));
    EXPECT_EQ(ReadFileBytes(path), ReadFileBytes(kGolden));

    // A target whose folder cannot hold it, or where this user may not write: the write fails, says why, and
    // the file there stays as it was.
    const QString missing = folder.FilePath(QStringLiteral("missing/dir/x.csv"));
    const SafeWrite::Outcome intoMissing = ExportCsvFile(*fixture, missing);
    EXPECT_EQ(intoMissing.failure, SafeWrite::Failure::MissingFolder);
    EXPECT_EQ(intoMissing.path, missing);
    EXPECT_EQ(ExportCsvFile(*fixture, path + QStringLiteral("/x.csv")).failure,
              SafeWrite::Failure::MissingFolder);

    RefusedTarget locked(RefusedTarget::Place::LockedFolder, QStringLiteral("x.csv"), QByteArray("old"));
    ASSERT_TRUE(locked.Unavailable().isEmpty());
    SafeWrite::Outcome refused;
    {
        const auto user = locked.Refuse();
        refused = ExportCsvFile(*fixture, locked.Path());
    }
    EXPECT_EQ(refused.failure, SafeWrite::Failure::NoPermission);
    EXPECT_TRUE(locked.Untouched());
}
