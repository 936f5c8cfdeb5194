// Qt's own dialogs speak the interface's language: the program's save chooser (Qt's file dialog, run for real
// here, not answered by a script) and its question before a file is replaced, in Chinese and in English.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "common/controls/PromptService.h"
#include "common/controls/QtTranslation.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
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
struct ChooserSeen {
    QString title;
    QString save;
    QString cancel;
    QString lookIn;
    QString fileName;
    QString fileType;
    QString question;
    QString yes;
    QString no;
    int answers = 0; // the question's buttons
};

// Each text the user saw, by the context and English text under which Qt's translations hold it.
const struct QtText {
    const char* what;
    QString ChooserSeen::*seen;
    const char* context;
    const char* english;
} kQtTexts[] = {
    {"title", &ChooserSeen::title, "QFileDialog", "Save As"},
    {"Save", &ChooserSeen::save, "QFileDialog", "&Save"},
    {"Cancel", &ChooserSeen::cancel, "QPlatformTheme", "Cancel"},
    {"look in", &ChooserSeen::lookIn, "QFileDialog", "Look in:"},
    {"file name", &ChooserSeen::fileName, "QFileDialog", "File &name:"},
    {"file type", &ChooserSeen::fileType, "QFileDialog", "Files of type:"},
    {"question", &ChooserSeen::question, "QFileDialog", "%1 already exists.\nDo you want to replace it?"},
    {"Yes", &ChooserSeen::yes, "QPlatformTheme", "&Yes"},
    {"No", &ChooserSeen::no, "QPlatformTheme", "&No"},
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
        // A chooser or question still open after this is closed, and the test fails on what it saw.
        const QDeadlineTimer giveUp(60000);
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (giveUp.hasExpired()) {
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
                seen.answers = static_cast<int>(question->buttons().size());
                QAbstractButton* yes = question->button(QMessageBox::Yes);
                QAbstractButton* no = question->button(QMessageBox::No);
                seen.yes = yes ? yes->text() : QString();
                seen.no = no ? no->text() : QString();
                Shoot(question, shotName + QStringLiteral("_question"));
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

    // Every text seen is the one Qt's translation for the language gives (asked while the program runs): in
    // Chinese none is the English text, in English each is.
    void ExpectQtTexts(bool chinese) const {
        for (const QtText& text : kQtTexts) {
            SCOPED_TRACE(text.what);
            QString english = QString::fromUtf8(text.english);
            QString translated = QCoreApplication::translate(text.context, text.english);
            if (text.seen == &ChooserSeen::question) {
                english = english.arg(QStringLiteral("north.dat"));
                translated = translated.arg(QStringLiteral("north.dat"));
            }
            const QString& shown = seen.*text.seen;
            EXPECT_EQ(shown, translated);
            if (chinese) {
                EXPECT_NE(shown, english);
            } else {
                EXPECT_EQ(shown, english);
            }
        }
        EXPECT_EQ(seen.answers, 2);
    }

    CMainFrame* frame = nullptr;
    ChooserSeen seen;
};

} // namespace

TEST_F(QtDialogLanguageTest, InChineseTheChooserAndItsQuestionSpeakChinese) {
    // Debian's qt6-translations-l10n (tools/install-deps) ships Qt's Chinese texts: without it the chooser
    // stays English and this test fails.
    ASSERT_TRUE(QFile::exists(QtTranslation::FileFor(true))) << QtTranslation::FileFor(true).toStdString();
    StartIn(0);
    const QString existing = folder.WriteFile("sites/north.dat", "codeplug");
    EXPECT_EQ(SaveOverExistingFile(existing, QStringLiteral("chinese")), existing);
    ExpectQtTexts(true);

    // Closed, the program leaves Qt's texts as they were: English, the texts Qt is written in.
    app.reset();
    EXPECT_EQ(QFileDialog::tr("&Save"), QStringLiteral("&Save"));
}

TEST_F(QtDialogLanguageTest, InEnglishTheChooserAndItsQuestionSpeakEnglish) {
    StartIn(1);
    const QString existing = folder.WriteFile("sites/north.dat", "codeplug");
    EXPECT_EQ(SaveOverExistingFile(existing, QStringLiteral("english")), existing);
    ExpectQtTexts(false);
}
