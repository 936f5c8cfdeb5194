#pragma once

#include "platform/SafeWrite.h"

#include <QDateTime>
#include <QString>

// The firmware loader's logs live in the user's own data folder ("log" below it), readable by the user
// only; never in the current folder. Without a data folder (Folder() empty) a log is not written, and the
// write fails as one whose folder is missing, naming the log's file.
namespace LoaderLog {

// <per-user data folder>/log, made (mode 0700) when missing and it can be; a folder that cannot be made is
// named when a log is written into it. Empty when the user has no data folder of their own (UserDataFolder).
QString Folder();
// Makes the folder the log file at path goes into (mode 0700, also for a folder that was there); when it
// cannot be made, the outcome names the file and why the folder could not be made. A path without a folder
// of its own (a log's bare name, a file at the root: there is no data folder) makes nothing and fails as a
// missing folder.
SafeWrite::Outcome MakeFolderFor(const QString& path);
// Writes text as UTF-16LE without a byte-order mark to <folder>/<prefix><yyyy-MM-dd HH.mm.ss>.ini with mode
// 0600 (the folder made when missing); what came of it, with the path.
SafeWrite::Outcome Write(const QString& folder, const QString& prefix, const QString& text,
                         const QDateTime& when);
// Appends bytes to <folder>/<name> (mode 0600); what came of it.
SafeWrite::Outcome Append(const QString& folder, const QString& name, QByteArrayView bytes);

} // namespace LoaderLog
