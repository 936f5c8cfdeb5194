#pragma once

#include "codeplug/LoadResult.h"
#include "platform/SafeWrite.h"

#include <QString>

#include <functional>

// What the shell asks of the codeplug image and its files at start-up. The members call the codeplug
// services; tests replace them to script outcomes such as a failing load.
struct CodeplugOps {
    // The band of a loaded image's radio information.
    struct Band {
        double minMHz = 0;
        double maxMHz = 0;
        int subTypeLow = 0;
        int freqNo = 0;
    };

    std::function<void()> setDefaults;                           // fill the image for the current model
    std::function<LoadResult(const QString& path)> loadFromFile; // failed: the image is as it was
    // Not written: an existing file is left whole, and the outcome tells why.
    std::function<SafeWrite::Outcome(const QString& path)> saveToFile;
    std::function<bool(const QString& path)> readable;     // the file opens for reading as a regular file
    std::function<int(const QString& path)> fileModelCode; // 0: not a codeplug of a known model
    std::function<void(QString& model, int kind)> checkStartupModel;
    std::function<Band()> loadedBand;                          // from the image after a load
    std::function<bool(const QString& path)> isRepeaterConfig; // the file holds a repeater model record

    // The operations the program uses.
    static CodeplugOps& Current();
    // The codeplug services' own operations.
    static CodeplugOps Defaults();
};
