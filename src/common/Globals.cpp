/*
 * Holds the program-wide variables, which start out with Chinese texts selected.
 */
#include "common/Globals.h"

QString g_strAppDir;
int g_nLangTextBase = kLangBaseChinese;

QString g_strRadioModel;
uint8_t g_bySubType = 0;
