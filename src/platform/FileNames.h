#pragma once

#include <QString>

// Windows file names are not case-sensitive; marker, resource and picture files named in the program are
// found here whatever the case of their names on disk.
namespace FileNames {

// The path of an existing file that matches path, comparing the last name without regard to case when no file
// has the exact name (a scan of its folder; the listing is kept while the folder is unchanged). Empty when
// none matches.
QString FindNoCase(const QString& path);

// The text after the last '/' (or the whole text when there is none).
QString BaseName(const QString& path);

} // namespace FileNames
