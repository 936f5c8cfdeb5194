#pragma once

#include <QStringList>

class CMainFrame;
class UserScript;

// The steps of a codeplug exchange with the radio as a user goes through them: Program > Read (or Write),
// the dialog's start button, OK on the result (its text kept), then Close.
namespace RadioSteps {

void Read(UserScript& user, CMainFrame* frame, QStringList* results);
void Write(UserScript& user, CMainFrame* frame, QStringList* results);
// Presses the open read/write dialog's start button and confirms the result; the dialog stays open.
void StartAndConfirm(UserScript& user, QStringList* results);
// Closes the read/write dialog once its exchange has ended.
void Close(UserScript& user);

} // namespace RadioSteps
