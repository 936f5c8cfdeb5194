#pragma once

#include "common/Base.h"

#include <QString>

// The program's text of a language id, as the dialogs show it.
inline QString Text(int id) {
    return CBase::GetLangText(id);
}

// A link pause that returns at once, so that the transfers' retry pauses cost no time.
inline void NoSleep(int) {}
