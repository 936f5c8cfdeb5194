#pragma once

// An image saved, loaded back and saved again: what save writes, load takes.

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordTree.h"

#include <QString>

#include <cstring>
#include <memory>

// Saves the image to a record-tree file, loads that file into a copy of the image as saved (as opening a file
// does: the areas a file does not carry keep their content), saves the loaded image, loads that file again
// and saves once more: the last two files must be byte for byte the same. (The first file may differ from
// the second in the bytes behind a name's terminator, which a load leaves as the record had them.) Empty
// when every step succeeded; otherwise the step that failed. The model globals are put back afterwards.
inline QString SaveLoadFailure(CMachineData& image) {
    const CodeplugModelGlobals globals = CodeplugModelGlobals::Capture();
    QString failure;
    CRecFile saved;
    auto loaded = std::make_unique<CMachineData>();
    std::memcpy(loaded->Data(), image.Data(), CMachineData::Size());
    CRecFile again;
    CRecFile third;
    if (!image.SaveToRecordFile(saved)) {
        failure = QStringLiteral("the save failed");
    } else if (!loaded->LoadFromRecordFile(saved)) {
        failure = QStringLiteral("the load refused the file saved");
    } else if (!loaded->SaveToRecordFile(again)) {
        failure = QStringLiteral("the loaded image does not save");
    } else if (!loaded->LoadFromRecordFile(again)) {
        failure = QStringLiteral("the load refused the file saved again");
    } else if (!loaded->SaveToRecordFile(third)) {
        failure = QStringLiteral("the image loaded again does not save");
    } else if (third.Bytes() != again.Bytes()) {
        failure = QStringLiteral("the image loaded back saves to other bytes than the file it came from");
    }
    globals.Restore();
    return failure;
}
