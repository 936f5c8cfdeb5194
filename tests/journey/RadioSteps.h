#pragma once

#include <QStringList>
#include <QtGlobal>

class CMainFrame;
class CTunningGridDlg;
class ScriptedPrompts;
class UserScript;

// The steps of an exchange with the radio (or the repeater) as a user goes through them: Program > Read (or
// Write), the dialog's start button, OK on the result (its text kept), then Close.
namespace RadioSteps {

// The dialog's start buttons: the radio's, and the repeater's over the network.
constexpr int kRadioStart = 1841;
constexpr int kNetworkStart = 1482;

// The bytes of a codeplug file's header that a write fills from the radio's identity (its radio data, option
// word, firmware, serial and hardware texts), from kIdentityFrom up to kIdentityTo (node /1's data begins at
// byte 52).
constexpr qsizetype kIdentityFrom = 52 + 0x46;
constexpr qsizetype kIdentityTo = 52 + 0xB0 + 80;

void Read(UserScript& user, CMainFrame* frame, QStringList* results, int start = kRadioStart);
void Write(UserScript& user, CMainFrame* frame, QStringList* results, int start = kRadioStart);
// Presses the open read/write dialog's start button and confirms the result; the dialog stays open.
void StartAndConfirm(UserScript& user, QStringList* results, int start = kRadioStart);
// Closes the read/write dialog once its exchange has ended.
void Close(UserScript& user);

// Program > Tune Data (the adjust marker shows it) and its Read, which the prompts expect to be told as
// done; the tuning dialog stays open.
void TuneDataRead(UserScript& user, CMainFrame* frame, ScriptedPrompts& prompts);
// The tuning dialog when it is the open modal window, else none.
CTunningGridDlg* Tuning();

} // namespace RadioSteps
