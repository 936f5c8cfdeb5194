#include "common/controls/PromptService.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "common/LanguageFileWords.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMessageBox>
#include <QStringView>

namespace Prompt {

namespace {

IAnswerer* g_pAnswerer = nullptr;

// The captions of the standard buttons in the interface's language. Yes and No carry their mnemonics (Y and
// N), so that the key alone, or with Alt, answers the question.
void CaptionButtons(QMessageBox& box) {
    static constexpr struct {
        QMessageBox::StandardButton button;
        int text;
    } kCaptions[] = {{QMessageBox::Ok, 90008_txt},
                     {QMessageBox::Cancel, 90001_txt},
                     {QMessageBox::Yes, 97720_txt},
                     {QMessageBox::No, 97721_txt}};
    for (const auto& c : kCaptions) {
        if (QAbstractButton* button = box.button(c.button)) {
            const QString caption = CBase::GetLangText(c.text);
            if (!caption.isEmpty()) {
                button->setText(caption);
            }
        }
    }
}

int RealMessage(const MessageRequest& r) {
    QMessageBox box(r.parent);
    box.setText(r.text);
    box.setWindowTitle(r.caption);
    switch (r.icon) {
    case kError:
        box.setIcon(QMessageBox::Critical);
        break;
    case kQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case kWarning:
        box.setIcon(QMessageBox::Warning);
        break;
    case kInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    switch (r.buttons) {
    case kOkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    case kYesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case kYesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // Qt would take Esc and the close button as No, which at a "save first?" question discards the work.
        // A Cancel nobody sees answers them instead.
        box.button(QMessageBox::Cancel)->hide();
        box.setEscapeButton(box.button(QMessageBox::Cancel));
        break;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    }
    CaptionButtons(box);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return kIdYes;
    case QMessageBox::No:
        return kIdNo;
    case QMessageBox::Cancel:
        return kIdCancel;
    default:
        return kIdOk;
    }
}

QString RealFile(const FileRequest& r) {
    const QString filter = QtNameFilter(r.filter);
    if (r.save) {
        return QFileDialog::getSaveFileName(r.parent, QString(), r.initialName, filter);
    }
    return QFileDialog::getOpenFileName(r.parent, QString(), r.initialName, filter);
}

QString ChooseFile(const FileRequest& r) {
    QString path = g_pAnswerer ? g_pAnswerer->File(r) : RealFile(r);
    if (!path.isEmpty() && !r.defaultExtension.isEmpty() && QFileInfo(path).suffix().isEmpty()) {
        QString ext = r.defaultExtension;
        while (ext.startsWith(u'*') || ext.startsWith(u'.')) {
            ext.remove(0, 1);
        }
        path += u'.' + ext;
    }
    return path;
}

// What a message whose words the language files lack shows instead of an empty box; the program's built-in
// words when that text is missing too.
QString NoWords() {
    const QString words = CBase::GetLangText(99137_txt);
    return words.trimmed().isEmpty() ? LanguageFileWords::NoWords() : words;
}

// The text a box shows: a message's words stand on its first line, the file, the reason and the like on the
// lines after them; where the language files lack the words (the whole text, or its first line, is blank),
// the box says so in their place and keeps what follows.
QString ShownText(const QString& text) {
    const qsizetype firstLineEnd = text.indexOf(u'\n');
    const QStringView firstLine = firstLineEnd < 0 ? QStringView(text) : QStringView(text).left(firstLineEnd);
    if (!firstLine.trimmed().isEmpty()) {
        return text;
    }
    return firstLineEnd < 0 || text.trimmed().isEmpty() ? NoWords() : NoWords() + text.mid(firstLineEnd);
}

} // namespace

void SetAnswerer(IAnswerer* answerer) {
    g_pAnswerer = answerer;
}

IAnswerer* CurrentAnswerer() {
    return g_pAnswerer;
}

int EscapeAnswer(int buttons) {
    return buttons == kOkCancel || buttons == kYesNoCancel || buttons == kYesNo ? kIdCancel : kIdOk;
}

QString ProgramName() {
    return QStringLiteral("Vorl");
}

int MessageBox(QWidget* parent, const QString& text, const QString&, int buttons, int icon) {
    const MessageRequest r{parent, ShownText(text), ProgramName(), buttons, icon};
    return g_pAnswerer ? g_pAnswerer->Message(r) : RealMessage(r);
}

QString OpenFile(QWidget* parent, const QString& defaultExtension, const QString& filter,
                 const QString& initialName) {
    return ChooseFile(FileRequest{parent, false, defaultExtension, filter, initialName});
}

QString SaveFile(QWidget* parent, const QString& defaultExtension, const QString& filter,
                 const QString& initialName) {
    return ChooseFile(FileRequest{parent, true, defaultExtension, filter, initialName});
}

QString BoxPath(const QString& path) {
    // Some 75 characters: an ordinary path stays whole; a longer one takes at most two lines of a box on a
    // screen of 800 pixels.
    constexpr int kPathPixels = 480;
    return QFontMetrics(QApplication::font("QMessageBox"))
        .elidedText(QDir::toNativeSeparators(path), Qt::ElideMiddle, kPathPixels);
}

QString QtNameFilter(const QString& barFilter) {
    const QStringList parts = barFilter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        if (!parts[i].isEmpty()) {
            filters << parts[i];
        }
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace Prompt
