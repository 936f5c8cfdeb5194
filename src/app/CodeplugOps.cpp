#include "app/CodeplugOps.h"

// SEAM: the codeplug core (defaults, record-tree load, file model code, start-up model check) and the
// repeater data are wired here when they are part of the program; until then the image keeps what it holds,
// no file loads and every stored model is kept.
CodeplugOps CodeplugOps::Defaults() {
    CodeplugOps ops;
    ops.setDefaults = [] {};
    ops.loadFromFile = [](const QString&) { return false; };
    ops.fileModelCode = [](const QString&) { return 0; };
    ops.checkStartupModel = [](QString&, int) {};
    ops.loadedBand = [] { return Band{}; };
    ops.isRepeaterConfig = [](const QString&) { return false; };
    return ops;
}

CodeplugOps& CodeplugOps::Current() {
    static CodeplugOps ops = Defaults();
    return ops;
}
