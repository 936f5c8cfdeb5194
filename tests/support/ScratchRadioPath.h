#pragma once

#include <QString>

// A path at which a test attaches a radio (through the radio simulator's opener): the name in a scratch
// folder of the test process's own, "sg1" giving "<folder>/sg1". Nothing is ever made there, so a test whose
// opener is missing finds no radio at the path and fails, instead of opening the machine's real SCSI generic
// node.
QString ScratchRadioPath(const QString& name);
