#include "common/Globals.h"

QString g_strAppDir;
int g_nLangTextBase = kLangBaseChinese;
