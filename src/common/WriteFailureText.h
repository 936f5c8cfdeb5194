#pragma once

#include "platform/SafeWrite.h"

#include <QString>

// What the user is told when a file could not be written: the file and why, in the current language.

// Two lines: the file, and the reason (the file alone when the system was not asked to write it).
QString WriteFailureText(const SafeWrite::Outcome& outcome);

// A message's own text (a text number), followed by the file and the reason.
QString WriteFailureMessage(int messageText, const SafeWrite::Outcome& outcome);

// A message's own text (a text number) for a file the user chose that could not be read, followed by the
// file and why the system does not let it be read (the file alone when it can be read now).
QString ReadFailureMessage(int messageText, const QString& path);

// As above for a reader that takes at most maxBytes: a regular file that holds more is named with its size.
QString ReadFailureMessage(int messageText, const QString& path, qint64 maxBytes);

// Why the system does not let the file at path be read, as a reason line; empty when it can be read now.
QString ReadFailureReason(const QString& path);

// Why the system does not let the folder at path be listed or the files in it be reached, as a reason line;
// empty when it can be now.
QString FolderReadFailureReason(const QString& path);

// A message's own text (a text number) for a file that reads but is not what it should be, followed by the
// file and the reason (a text number).
QString ContentFailureMessage(int messageText, const QString& path, int reasonText);

// A message's own text (a text number) for a file that reads but is not what it should be, followed by the
// file and the reason line.
QString ContentFailureMessage(int messageText, const QString& path, const QString& reason);

// The reason line of a file refused for its size: what it holds and the most the reader takes.
QString TooLargeReason(qint64 size, qint64 limit);

// The reason line of a file that holds less than its own contents name: what it holds and the byte its
// contents go on to at least.
QString CutShortReason(qint64 size, qint64 needed);

// A message (its words) refusing a file that reads but is not what it should be, followed by the file and the
// reason line when one is known, else that the file is empty when it is.
QString RefusedFileMessage(const QString& message, const QString& path, const QString& reason = {});
