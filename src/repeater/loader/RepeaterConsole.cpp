/*
 * Defines the interface's destructor, which closes no transport: derived destructors call Close()
 * themselves.
 */
#include "repeater/loader/RepeaterConsole.h"

CRepeaterConsole::~CRepeaterConsole() = default;
