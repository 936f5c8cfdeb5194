#pragma once

#include "link/VoiceWav.h"

#include <QString>

// A voice clip file judged as the radio takes it (ReadVoiceWav), with what is wrong with it in the
// interface's language. The clip chooser, the batch add and the write of the voice tool judge every clip by
// it.
struct VoiceClipCheck {
    bool read = false;  // the file opened as a regular file and read without an error
    QString unreadable; // when it did not open: why the system does not let it be read (a reason line)
    qint64 fileSize = 0;
    VoiceWav wav; // its samples, at most what a slot takes

    static VoiceClipCheck Of(const QString& path);

    bool Taken() const { return read && wav.Taken(); }
    // Why the radio cannot take the clip; empty when it can.
    QString Reason() const;
    // Refused for its format (not for its samples or for a file that cannot be read).
    bool FormatRefused() const;
};
