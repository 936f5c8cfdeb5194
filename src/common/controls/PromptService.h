#pragma once

#include <QString>

class QWidget;

// Every message box and every file chooser of the program goes through this service. The program answers with
// real modal windows; tests install a scripted answerer, so that no test ever waits on a modal window.
namespace Prompt {

// Button sets and answers, with the values the program's message boxes always used. A box with Yes and No
// shows only those two, but Esc and its close button answer kIdCancel: "not now", neither Yes nor No.
enum Buttons { kOk = 0, kOkCancel = 1, kYesNoCancel = 3, kYesNo = 4 };
enum Icon { kNoIcon = 0, kError = 0x10, kQuestion = 0x20, kWarning = 0x30, kInformation = 0x40 };
enum Answer { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

struct MessageRequest {
    QWidget* parent = nullptr;
    QString text;
    QString caption; // the title shown: always the program's name
    int buttons = kOk;
    int icon = kNoIcon;
};

struct FileRequest {
    QWidget* parent = nullptr;
    bool save = false;        // a save chooser (asks before overwriting) or an open chooser (file must exist)
    QString defaultExtension; // added to a chosen name that has no extension
    QString filter;           // "Description (*.ext)|*.ext|" pairs
    QString initialName;      // the folder (or folder and name) the chooser starts in; empty: where it was
};

class IAnswerer {
public:
    virtual ~IAnswerer() = default;
    virtual int Message(const MessageRequest& request) = 0;
    // The chosen path, or an empty text for Cancel.
    virtual QString File(const FileRequest& request) = 0;
};

// Installs an answerer in place of the real windows (null: the real windows again). The caller keeps it
// alive.
void SetAnswerer(IAnswerer* answerer);
IAnswerer* CurrentAnswerer();

// What a box with these buttons answers to Esc and to its close button.
int EscapeAnswer(int buttons);

// The title of every message box: the program's name, the same in every language.
QString ProgramName();

// A message box titled with the program's name; returns the answer (kIdOk for a box with only OK). The
// caption argument is not shown: every box carries the one title. A text whose words the language files lack
// (it is blank, or its first line, where a message's words stand, is) says so on its first line and keeps the
// lines after it (the file, the reason).
int MessageBox(QWidget* parent, const QString& text, const QString& caption = QString(), int buttons = kOk,
               int icon = kNoIcon);
// File choosers; an empty text when the user cancelled.
QString OpenFile(QWidget* parent, const QString& defaultExtension, const QString& filter,
                 const QString& initialName = QString());
QString SaveFile(QWidget* parent, const QString& defaultExtension, const QString& filter,
                 const QString& initialName = QString());

// A file or folder that a message box names among others: the path with its middle left out when it is much
// wider than an ordinary path (its start and its file's name stay), so that a box that names several such
// paths stays on a screen of 800 x 600 pixels.
QString BoxPath(const QString& path);

// "Text (*.csv)|*.csv|Other (*.x)|*.x|" as a Qt name filter list "Text (*.csv);;Other (*.x)".
QString QtNameFilter(const QString& barFilter);

} // namespace Prompt
