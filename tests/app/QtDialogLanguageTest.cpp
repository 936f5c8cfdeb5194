// Qt's own dialogs speak the interface's language: the program's save chooser (Qt's file dialog, run for real
// here, not answered by a script) and its question before a file is replaced, in Chinese and in English.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "common/controls/PromptService.h"
#include "common/controls/QtTranslation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// What the user saw of the chooser and of its question.
struct Seen {
    QString title;
    QString save;
    QString cancel;
    QString lookIn;
    QString fileName;
    QString fileType;
    QString question;
    QStringList answers; // the question's buttons
};

QString ButtonText(QDialogButtonBox* box, QDialogButtonBox::StandardButton which) {
    QPushButton* button = box ? box->button(which) : nullptr;
    return button ? button->text() : QString();
}

QString LabelText(QWidget* dialog, const char* name) {
    auto* label = dialog->findChild<QLabel*>(QLatin1String(name));
    return label ? label->text() : QString();
}

// Pictures of the screen for a look by eye, when VORL_SCREENSHOT_DIR names a folder (run under Xvfb with
// QT_QPA_PLATFORM=xcb to see the whole screen).
void Shoot(QWidget* window, const QString& name) {
    const QString dir = qEnvironmentVariable("VORL_SCREENSHOT_DIR");
    if (dir.isEmpty()) {
        return;
    }
    QTest::qWait(500); // drawn on the screen first
    QScreen* screen = window->screen();
    const QSize size = screen->size();
    const QString base =
        QDir(dir).filePath(QStringLiteral("%1_%2x%3").arg(name).arg(size.width()).arg(size.height()));
    screen->grabWindow(0).save(base + QStringLiteral("_screen.png"));
    window->grab().save(base + QStringLiteral(".png"));
}

class QtDialogLanguageTest : public ShellFixture {
protected:
    void StartIn(int language) {
        WriteSystemIni(QStringLiteral("[language]\nlanguage=%1\n[default]\nradio_kind=0\nradio_model=XR410\n"
                                      "radio_SubType=2\nradio_FreqNo=1\n")
                           .arg(language));
        frame = Start();
        ASSERT_NE(frame, nullptr);
    }

    // Runs the program's save chooser for real on an existing file: types its name, presses Save and answers
    // the question with its Yes button. Returns what the chooser returned.
    QString SaveOverExistingFile(const QString& existing, const QString& shotName) {
        Prompt::IAnswerer* scripted = Prompt::CurrentAnswerer();
        Prompt::SetAnswerer(nullptr);
        bool chooserSeen = false;
        bool questionSeen = false;
        int ticks = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (++ticks > 400) { // 20 s: whatever is open is closed, and the test fails on what it saw
                if (modal) {
                    QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
                }
                return;
            }
            if (auto* chooser = qobject_cast<QFileDialog*>(modal);
                chooser && !chooserSeen && chooser->isVisible()) {
                chooserSeen = true;
                auto* buttons = chooser->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
                seen.title = chooser->windowTitle();
                seen.save = ButtonText(buttons, QDialogButtonBox::Save);
                seen.cancel = ButtonText(buttons, QDialogButtonBox::Cancel);
                seen.lookIn = LabelText(chooser, "lookInLabel");
                seen.fileName = LabelText(chooser, "fileNameLabel");
                seen.fileType = LabelText(chooser, "fileTypeLabel");
                auto* name = chooser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QPushButton* save = buttons ? buttons->button(QDialogButtonBox::Save) : nullptr;
                if (!name || !save) {
                    QMetaObject::invokeMethod(chooser, "reject", Qt::QueuedConnection);
                    return;
                }
                name->setText(existing);
                Shoot(chooser, shotName + QStringLiteral("_chooser"));
                // Pressed from the chooser's own loop: the question runs its loop inside the press.
                QMetaObject::invokeMethod(save, "click", Qt::QueuedConnection);
            } else if (auto* question = qobject_cast<QMessageBox*>(modal);
                       question && !questionSeen && question->isVisible()) {
                questionSeen = true;
                seen.question = question->text();
                for (QAbstractButton* button : question->buttons()) {
                    seen.answers << button->text();
                }
                Shoot(question, shotName + QStringLiteral("_question"));
                QAbstractButton* yes = question->button(QMessageBox::Yes);
                QMetaObject::invokeMethod(yes ? static_cast<QObject*>(yes) : question,
                                          yes ? "click" : "reject", Qt::QueuedConnection);
            }
        });
        watch.start(50);
        const QString chosen =
            Prompt::SaveFile(frame, QStringLiteral("dat"), QStringLiteral("Codeplug (*.dat)|*.dat|"),
                             QFileInfo(existing).absolutePath());
        watch.stop();
        Prompt::SetAnswerer(scripted);
        EXPECT_TRUE(chooserSeen);
        EXPECT_TRUE(questionSeen);
        return chosen;
    }

    CMainFrame* frame = nullptr;
    Seen seen;
};

} // namespace

TEST_F(QtDialogLanguageTest, InChineseTheChooserAndItsQuestionSpeakChinese) {
    // Debian's qt6-translations-l10n (tools/install-deps) ships Qt's Chinese texts: without it the chooser
    // stays English and this test fails.
    ASSERT_TRUE(QFile::exists(QtTranslation::FileFor(true))) << QtTranslation::FileFor(true).toStdString();
    StartIn(0);
    const QString existing = folder.WriteFile("sites/north.dat", "codeplug");
    EXPECT_EQ(SaveOverExistingFile(existing, QStringLiteral("chinese")), existing);
    EXPECT_EQ(seen.title, QStringLiteral("另存为"));
    EXPECT_EQ(seen.save, QStringLiteral("保存(&S)"));
    EXPECT_EQ(seen.cancel, QStringLiteral("取消"));
    EXPECT_EQ(seen.lookIn, QStringLiteral("查找范围："));
    EXPECT_EQ(seen.fileName, QStringLiteral("文件名称(&N)："));
    EXPECT_EQ(seen.fileType, QStringLiteral("文件类型："));
    EXPECT_EQ(seen.question, QStringLiteral("north.dat 已存在。\n您想要替换它吗？"));
    EXPECT_EQ(seen.answers.size(), 2);
    EXPECT_TRUE(seen.answers.contains(QStringLiteral("是(&Y)")));
    EXPECT_TRUE(seen.answers.contains(QStringLiteral("否(&N)")));

    // Closed, the program leaves Qt's texts as they were: English, the texts Qt is written in.
    app.reset();
    EXPECT_EQ(QFileDialog::tr("&Save"), QStringLiteral("&Save"));
}

TEST_F(QtDialogLanguageTest, InEnglishTheChooserAndItsQuestionSpeakEnglish) {
    StartIn(1);
    const QString existing = folder.WriteFile("sites/north.dat", "codeplug");
    EXPECT_EQ(SaveOverExistingFile(existing, QStringLiteral("english")), existing);
    EXPECT_EQ(seen.title, QStringLiteral("Save As"));
    EXPECT_EQ(seen.save, QStringLiteral("&Save"));
    EXPECT_EQ(seen.cancel, QStringLiteral("Cancel"));
    EXPECT_EQ(seen.lookIn, QStringLiteral("Look in:"));
    EXPECT_EQ(seen.fileName, QStringLiteral("File &name:"));
    EXPECT_EQ(seen.fileType, QStringLiteral("Files of type:"));
    EXPECT_EQ(seen.question, QStringLiteral("north.dat already exists.\nDo you want to replace it?"));
    EXPECT_TRUE(seen.answers.contains(QStringLiteral("&Yes")));
    EXPECT_TRUE(seen.answers.contains(QStringLiteral("&No")));
}
