// The voice-prompt tool refusing what would lose the user's work or send the radio silence: a clip that can
// no longer be read stops the write before anything is sent and is named; Escape asks what Exit asks.
#include "BoundedWait.h"
#include "RWDlgFixture.h"

#include "common/Base.h"
#include "link/dialogs/CVBTDlg.h"
#include "link/dialogs/LinkDialogServices.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A RIFF/WAVE file of 8 kHz 16-bit samples: 44-byte header, then the samples.
QByteArray Wav(const QByteArray& samples) {
    QByteArray h(44, '\0');
    h.replace(0, 4, "RIFF");
    h.replace(8, 4, "WAVE");
    h.replace(12, 4, "fmt ");
    h[24] = static_cast<char>(8000 & 0xFF);
    h[25] = static_cast<char>(8000 >> 8);
    h[34] = 16;
    h.replace(36, 4, "data");
    return h + samples;
}

class CVBTDlgRefusalTest : public ::testing::Test {
protected:
    RWDlgFixture t{QStringLiteral("XR410"), 2};
    QTemporaryDir dir;
    QString folder;

    void SetUp() override {
        LinkDialogServices::Current().chooseFolder = [this](QWidget*) { return folder; };
    }
    void TearDown() override {
        LinkDialogServices::Current().chooseFolder = [](QWidget*) { return QString(); };
    }
    // A folder of the 16 clips of a group, titled 1 to 16.
    QString ClipFolder(const QString& name) {
        QDir(dir.path()).mkpath(name);
        const QString path = dir.filePath(name);
        for (int n = 1; n <= 16; ++n) {
            QFile file(path + QStringLiteral("/%1.wav").arg(n));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(Wav(QByteArray(100, static_cast<char>('a' + n))));
        }
        return path;
    }
    static void Click(CCVBTDlg& dlg, const char* id) {
        QTest::mouseClick(dlg.findChild<QPushButton*>(QLatin1String(id)), Qt::LeftButton);
    }
    // Picks the first group and gives it the clips of a new folder.
    void PickGroupWithClips(CCVBTDlg& dlg, const QString& name) {
        Click(dlg, "1001");
        folder = ClipFolder(name);
        dlg.findChild<QTabBar*>(QStringLiteral("1006"))->setCurrentIndex(0);
        Click(dlg, "1018");
    }
};

} // namespace

TEST_F(CVBTDlgRefusalTest, AClipThatCannotBeReadStopsTheWriteAndIsNamed) {
    CCVBTDlg dlg;
    dlg.show();
    PickGroupWithClips(dlg, QStringLiteral("clips"));
    const QString gone = folder + QStringLiteral("/9.wav");
    ASSERT_TRUE(QFile::remove(gone)); // moved away after it was chosen
    t.fix.Prompts().Clear();
    Click(dlg, "1011");
    ASSERT_TRUE(WaitUntil([&dlg] { return !dlg.IsWriting(); }, 30000));
    EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(81259) + u'\n' + gone});
    EXPECT_TRUE(t.sim.Commands().empty()); // the radio heard nothing
    EXPECT_TRUE(t.sim.Downloads().empty());
    EXPECT_TRUE(dlg.isVisible());

    // Put back, the clip goes out with the others.
    QFile back(gone);
    ASSERT_TRUE(back.open(QIODevice::WriteOnly));
    back.write(Wav(QByteArray(100, 'j')));
    back.close();
    t.fix.Prompts().Clear();
    Click(dlg, "1011");
    ASSERT_TRUE(WaitUntil([&dlg] { return !dlg.IsWriting(); }, 30000));
    PageFixture::ProcessEvents();
    EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(90045)});
    ASSERT_EQ(t.sim.Downloads().size(), 1u);
    EXPECT_EQ(t.sim.Downloads()[0].body.mid(8 * 32000, 100), QByteArray(100, 'j'));
}

TEST_F(CVBTDlgRefusalTest, EscapeAsksTheQuestionOfExitBeforeEditsAreLost) {
    const struct {
        const char* what;
        int answer;
        bool open; // the tool still open afterwards
    } cases[] = {
        {"Yes with the save chooser cancelled keeps the edits", Prompt::kIdYes, true},
        {"No ends the tool without saving", Prompt::kIdNo, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CCVBTDlg dlg;
        dlg.show();
        Click(dlg, "1001"); // a group picked: an edit
        const QByteArray edited = dlg.Table().ToBytes();
        t.fix.Prompts().Clear();
        t.fix.Prompts().AnswerMessage(c.answer);
        QTest::keyClick(&dlg, Qt::Key_Escape);
        EXPECT_EQ(t.Messages(), QStringList{CBase::GetLangText(7433)});
        EXPECT_EQ(dlg.isVisible(), c.open);
        EXPECT_EQ(dlg.Table().ToBytes(), edited);
    }
    // Without an edit Escape ends the tool at once, as Exit does.
    CCVBTDlg plain;
    plain.show();
    t.fix.Prompts().Clear();
    QTest::keyClick(&plain, Qt::Key_Escape);
    EXPECT_TRUE(t.Messages().isEmpty());
    EXPECT_FALSE(plain.isVisible());
}
