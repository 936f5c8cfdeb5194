#pragma once

#include <QString>

// One image row's file: its name and folder, and whether the TFTP server sent it out whole.
struct LoaderImageEntry {
    bool delivered = false;
    QString fileName;
    QString folder; // ends in "/"

    // A path with a "/" sets folder and name; a bare name sets the name only.
    void SetPath(const QString& path);
    QString GetFullPath() const { return folder + fileName; }
    QString GetFileName() const { return fileName; }
};
