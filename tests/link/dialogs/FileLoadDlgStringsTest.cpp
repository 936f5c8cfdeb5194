// The character-string and picture downloads as a user meets them: a table file that is not what the radio
// takes is refused before anything reaches the radio, with a message that says why; old-style line ends are
// lines; Download without a file asks for one.
#include "RWDlgFixture.h"
#include "common/Base.h"
#include "link/dialogs/FileLoadDlg.h"
#include "support/FileBytes.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Drives the file download dialog in its string and picture modes against a simulated radio,
// comparing the messages shown and the bytes the simulator recorded. RunStrings carries a table
// through the whole path: bytes to a temporary file, the file chosen, Download pressed, the
// messages returned. SentBlock and Block then give the received and the expected block. Prompts
// and transcript belong to the shared fixture and outlive a dialog, so they are cleared before a
// run that is judged by them. How many table lines count comes from an option setting, not from
// the file.
QByteArray Encoded(QStringConverter::Encoding encoding, const QString& text, bool mark) {
    QStringEncoder encoder(encoding,
                           mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder(text);
}

// The mark comes first, so a caller that wants the bare text drops two bytes: "50" becomes FF FE
// 35 00 30 00, and mid(2) leaves the last four.
QByteArray Utf16Le(const QString& text) {
    return Encoded(QStringConverter::Utf16LE, text, true);
}

class FileLoadDlgStringsTest : public ::testing::Test {
protected:
    RWDlgFixture t{QStringLiteral("XR410"), 2};
    QTemporaryDir dir;

    void SetUp() override { SetCount(2); }
    static void SetCount(int count) {
        CBase::WriteIniInt(QStringLiteral("option"), QStringLiteral("CharacterStringLine"), count);
    }
    QString WriteFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(WriteFileBytes(path, bytes));
        return path;
    }
    static QLineEdit* Path(CFileLoadDlg& dlg) { return dlg.findChild<QLineEdit*>(QStringLiteral("1002")); }
    // The answer is queued before the click because the click is what opens the chooser that takes
    // it.
    void Choose(CFileLoadDlg& dlg, const QString& path) {
        t.fix.Prompts().AnswerFile(path);
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1003")), Qt::LeftButton);
    }
    // Presses Download and waits until the dialog is idle again; false when it never was.
    static bool Download(CFileLoadDlg& dlg) {
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("1757")), Qt::LeftButton);
        // A state of 0 straight after the click counts as finished, so a download refused on the
        // spot ends the wait at once.
        return WaitUntil([&dlg] { return dlg.BusyState() == 0; }, 20000);
    }
    // A fresh string download of a table file of those bytes, run to its end: the messages it showed.
    QStringList RunStrings(const QByteArray& bytes) {
        t.fix.Prompts().Clear();
        t.sim.ClearTranscript();
        CFileLoadDlg dlg(CFileLoadDlg::kStrings);
        dlg.show();
        Choose(dlg, WriteFile(QStringLiteral("table.csv"), bytes));
        EXPECT_TRUE(Download(dlg));
        // The dialog is local to this method, so its path field has to be sampled before the
        // return.
        pathKept = !Path(dlg)->text().isEmpty();
        return t.Messages();
    }
    bool pathKept = false; // whether the last run kept its file chosen

    // The string block the radio stored last, or nothing.
    QByteArray SentBlock() const {
        // An empty result cannot pass for a block without entries, since Block gives at least its
        // 100-byte head.
        return t.sim.Downloads().empty() ? QByteArray() : t.sim.Downloads().back().body;
    }
    // The block of count slots holding texts.
    static QByteArray Block(const QStringList& texts) {
        // One head slot and one slot per text, each 100 bytes or 50 UTF-16 units: two texts make
        // 300 bytes, with the entries at 100 and 200.
        QByteArray block((texts.size() + 1) * 100, '\0');
        const QByteArray head = Utf16Le(QString::number(texts.size()));
        block.replace(0, head.size(), head);
        block.replace(10, 4, Utf16Le(QStringLiteral("50")).mid(2));
        for (int i = 0; i < texts.size(); ++i) {
            const QByteArray text = Utf16Le(texts[i]).mid(2);
            // The replaced length equals the new one, so the block keeps its size; an empty text
            // replaces nothing and its slot stays zero.
            block.replace((i + 1) * 100, text.size(), text);
        }
        return block;
    }
};

} // namespace

TEST_F(FileLoadDlgStringsTest, ATableThatIsNotUtf16LeWithItsMarkIsRefusedAndNothingIsSent) {
    // The entries themselves are well formed, so the encoding alone can be the cause of a refusal.
    const QString table = QStringLiteral("1\tHello\r\n2\tWorld\r\n");
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", Encoded(QStringConverter::Utf8, table, false)},
        {"UTF-8 with its mark", Encoded(QStringConverter::Utf8, table, true)},
        {"UTF-16BE with its mark", Encoded(QStringConverter::Utf16BE, table, true)},
        {"UTF-16LE without its mark", Encoded(QStringConverter::Utf16LE, table, false)},
        {"UTF-16LE with an odd byte at its end", Utf16Le(table) + '\n'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunStrings(c.bytes), QStringList{CBase::GetLangText(81254)});
        // A refused table is also dropped from the path field.
        EXPECT_FALSE(pathKept);
        EXPECT_TRUE(t.sim.Commands().empty()); // the radio heard nothing
        EXPECT_TRUE(t.sim.Downloads().empty());
    }
}

// SetUp sets the count to 2. In the second case two empty lines use it up, and the entry numbered
// 3 stands on a third line that is not counted.
TEST_F(FileLoadDlgStringsTest, ATableWithNoEntryOnItsCountedLinesIsRefused) {
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"comma-separated", QStringLiteral("1,Hello\r\n2,World\r\n")},
        {"entries after the counted lines", QStringLiteral("\r\n\r\n3\tThird\r\n")},
        {"numbers alone", QStringLiteral("1\r\n2\r\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunStrings(Utf16Le(c.text)), QStringList{CBase::GetLangText(81255).arg(2)});
        EXPECT_FALSE(pathKept);
        EXPECT_TRUE(t.sim.Commands().empty());
        EXPECT_TRUE(t.sim.Downloads().empty());
    }
}

TEST_F(FileLoadDlgStringsTest, EveryLineEndEndsALineAndTheRadioGetsEachEntryInItsSlot) {
    const struct {
        const char* what;
        QString text;
        QStringList sent;
    } cases[] = {
        {"CR alone",
         QStringLiteral("1\tHello\r2\tWorld\r"),
         {QStringLiteral("Hello"), QStringLiteral("World")}},
        {"CR LF",
         QStringLiteral("1\tHello\r\n2\tWorld\r\n"),
         {QStringLiteral("Hello"), QStringLiteral("World")}},
        {"LF, no end on the last line",
         QStringLiteral("1\tHello\n2\tWorld"),
         {QStringLiteral("Hello"), QStringLiteral("World")}},
        {"mixed, an empty line keeps its number",
         QStringLiteral("1\tHello\r\r\n"),
         {QStringLiteral("Hello"), {}}},
        {"only line 2 has an entry", QStringLiteral("\n2\tWorld\n"), {{}, QStringLiteral("World")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RunStrings(Utf16Le(c.text)), QStringList{CBase::GetLangText(90045)});
        EXPECT_EQ(SentBlock(), Block(c.sent));
    }
}

TEST_F(FileLoadDlgStringsTest, WithNoCountTheRadioGetsTheEmptyBlockWhateverTheTableHolds) {
    SetCount(0);
    // The same kind of comma-separated line is refused when the count is 2; with no line counted
    // there is nothing to look for in it.
    EXPECT_EQ(RunStrings(Utf16Le(QStringLiteral("1,Hello\n"))), QStringList{CBase::GetLangText(90045)});
    EXPECT_EQ(SentBlock(), Block({}));
}

TEST_F(FileLoadDlgStringsTest, DownloadWithoutAFileAsksForOneInStringAndPictureModes) {
    for (int mode : {CFileLoadDlg::kStrings, CFileLoadDlg::kPicture}) {
        SCOPED_TRACE(mode);
        t.fix.Prompts().Clear();
        CFileLoadDlg dlg(mode);
        dlg.show();
        ASSERT_TRUE(Download(dlg));
        EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(80982)});
        EXPECT_TRUE(t.sim.Commands().empty());
    }
}

TEST_F(FileLoadDlgStringsTest, APictureThatCouldNotBeReadIsNotReplacedByTheOneChosenBefore) {
    // A 160 x 128 x 24 bitmap, every pixel the same.
    QByteArray bmp("BM");
    auto u32 = [&bmp](uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            bmp.append(static_cast<char>(v >> (8 * i)));
        }
    };
    // Thirteen 32-bit values after the two letters make the 54-byte header. 1u | 24u << 16 packs
    // two 16-bit fields, 1 and 24, into one value. A row is 480 bytes, already a multiple of four,
    // so no padding is needed.
    for (uint32_t v :
         {54u + 160 * 128 * 3, 0u, 54u, 40u, 160u, 128u, 1u | 24u << 16, 0u, 0u, 0u, 0u, 0u, 0u}) {
        u32(v);
    }
    bmp.append(QByteArray(160 * 128 * 3, '\x40'));
    CFileLoadDlg dlg(CFileLoadDlg::kPicture);
    dlg.show();
    Choose(dlg, WriteFile(QStringLiteral("good.bmp"), bmp));
    ASSERT_TRUE(t.Messages().isEmpty());
    ASSERT_FALSE(Path(dlg)->text().isEmpty());
    const QString gone = dir.filePath(QStringLiteral("gone.bmp"));
    Choose(dlg, gone); // moved away before it was chosen
    EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(207) + "\nFile: " + gone +
                                        "\nReason: the file does not exist."});
    EXPECT_TRUE(Path(dlg)->text().isEmpty());
    // Without this the message about the missing file would still be in the list compared after
    // Download.
    t.fix.Prompts().Clear();
    ASSERT_TRUE(Download(dlg));
    EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(80982)});
    EXPECT_TRUE(t.sim.Commands().empty());
    EXPECT_TRUE(t.sim.Downloads().empty());
}
