#pragma once

#include <QByteArrayView>
#include <QString>

class QSaveFile;

// Every file the program writes (codeplugs, templates, exports, settings, the repeater's configuration, logs)
// is written to a temporary file beside it and renamed over it only once every byte is on the disk: a failed
// write, a full disk included, leaves the file that was there byte for byte as it was, and is reported.
namespace SafeWrite {

// Who may read the file written.
enum class Access {
    Default,   // as the file it replaces allowed, or the usual rights for a new file
    OwnerOnly, // the owner only, from the moment the temporary file exists (passwords, network keys)
};

// Replaces the file at path by bytes (creates it when missing); false when any of it could not be written,
// and then the file at path is as it was.
bool ReplaceFile(const QString& path, QByteArrayView bytes, Access access = Access::Default);

// Ends a save file that was opened and written piece by piece: the bytes still buffered are written, and the
// file is renamed over its target only when every write succeeded. Otherwise the temporary file is dropped,
// the target stays as it was and the result is false. QSaveFile::commit alone reports success when the last
// buffered bytes do not fit on the disk, and the target is then replaced by a short file.
bool Commit(QSaveFile& file);

} // namespace SafeWrite
