/*
 * Defines the shell's shared state with its start values, and the rule for which file is
 * remembered as the last one.
 */
#include "common/ShellGlobals.h"

QString g_strAppVersion;
QString g_strCurrentFile;
uint8_t g_bReadNotSaved = 0;
uint8_t g_bSaveAsPending = 0;
int g_bRestartOnExit = 0;
QString g_strRefusedLastFile;
uint8_t g_nRxGroupListMode = 0;
uint8_t g_nTrunkingMode = 0;
QString g_strPasswordPrompt;
QString g_strPasswordInput;
uint8_t g_bPasswordAccepted = 0;
uint8_t g_bNewFromMenu = 0;
QString g_strChannelFreqText = QStringLiteral("0.000000");

// Both paths must go, or LastFileToRecord would still return the refused file.
void ForgetCurrentFile() {
    g_strCurrentFile.clear();
    g_strRefusedLastFile.clear();
}

QString LastFileToRecord() {
    return g_strCurrentFile.isEmpty() ? g_strRefusedLastFile : g_strCurrentFile;
}
