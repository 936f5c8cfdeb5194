#pragma once

#include <QString>

#include <cstdint>

// Program-wide state of the application shell that pages, dialogs and the radio link read.

extern QString g_strAppVersion;  // the version text without its leading "V" (for example 2.16)
extern QString g_strCurrentFile; // path of the open codeplug or repeater file, "" for none
extern uint8_t g_bReadNotSaved;  // the image was read from a radio or repeater and not saved since
extern uint8_t g_bSaveAsPending; // the next Save asks for a file name
extern int g_bRestartOnExit;     // the program starts again after exit (language switch)

// The last file that start-up could not load (the user was told why): the image holds the model's defaults in
// its place. Closing records it again as the last file while no file is current, so that a refused file is
// not forgotten merely for being refused; "" once the image is replaced (ForgetCurrentFile).
extern QString g_strRefusedLastFile;
// The image no longer belongs to a file (a new model's defaults, a read from a radio or the repeater).
void ForgetCurrentFile();
// The file closing records as the last one: the current file, else the refused last file.
QString LastFileToRecord();

// Which lists the group-list page edits: 0 DMR receive group lists, 1 PDT clusters, 2 MPT clusters.
extern uint8_t g_nRxGroupListMode;
// Whose cluster list the cluster-list page edits: 1 PDT, 2 MPT.
extern uint8_t g_nTrunkingMode;

// The radio password dialog: its caption (set by the caller), what was typed and whether it ended with OK.
extern QString g_strPasswordPrompt;
extern QString g_strPasswordInput;
extern uint8_t g_bPasswordAccepted;

// Set while File New runs the model dialog: the dialog then always resets the image.
extern uint8_t g_bNewFromMenu;
// The frequency text the channel dialogs remember between runs; a model change resets it.
extern QString g_strChannelFreqText;

// The version text of the program ("V2.16"): title, About box and message dialog caption.
inline constexpr char kAppVersionText[] = "V2.16";
