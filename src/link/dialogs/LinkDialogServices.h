#pragma once

#include <QString>

#include <functional>

class QWidget;
class RepeaterLink;

// What the radio link dialogs ask of the application around them. The main frame installs the real
// services; without them a password request counts as cancelled, a result shows in a message box and the
// shell steps do nothing.
struct LinkDialogServices {
    // Asks for the radio's programming password with the prompt as the caption; false when cancelled.
    std::function<bool(QWidget* parent, const QString& prompt, QString* password)> askPassword;
    // Shows the outcome of a read or write (the program's message dialog).
    std::function<void(QWidget* parent, const QString& text)> showResult;
    // Closes every open settings page; each page writes its controls back as it closes.
    std::function<void()> closeAllPages;
    // After a read or a model change: the window title, the settings tree and the menus are built anew.
    std::function<void()> rebuildForModel;
    // Asks for a folder; empty when cancelled.
    std::function<QString(QWidget* parent)> chooseFolder;

    // The main window's repeater link (null without one).
    std::function<RepeaterLink*()> repeaterLink;

    static LinkDialogServices& Current();
};
