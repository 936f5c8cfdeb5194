#pragma once

#include <QString>

#include <functional>

class QWidget;

// Every message box of the shell goes through here, so that tests can answer them without a modal window.
namespace ShellPrompt {

enum class Buttons { Ok, YesNo };
enum class Answer { Ok, Yes, No };

// Shows the text with the caption and the buttons; the answer given.
Answer Ask(QWidget* parent, const QString& text, const QString& caption, Buttons buttons);

// A message box with an OK button and the application's title as caption.
void ShowMessage(QWidget* parent, const QString& text);

// The application's title, the caption of the plain message boxes.
QString AppTitle();

// Replaces the message boxes by a function (tests); an empty function restores them.
using Handler = std::function<Answer(const QString& text, const QString& caption, Buttons buttons)>;
void SetHandler(Handler handler);

} // namespace ShellPrompt
