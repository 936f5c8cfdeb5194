#include "link/DownloadFile.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "platform/RegularFile.h"

namespace DownloadFile {

Result Read(const QString& path, qint64 maxBytes, int cannotOpenText, bool withPath) {
    RegularFile::ReadResult read = RegularFile::Read(path, maxBytes);
    Result out;
    switch (read.failure) {
    case RegularFile::Failure::None:
        out.bytes = std::move(read.bytes);
        break;
    case RegularFile::Failure::NotRegular:
        out.message = CBase::GetLangText(80980_txt) + u'\n' + path;
        break;
    case RegularFile::Failure::TooLarge:
        out.message = CBase::GetLangText(80981_txt) + u'\n' + path;
        break;
    case RegularFile::Failure::CannotOpen:
    case RegularFile::Failure::ReadError:
        out.message = CBase::GetLangText(cannotOpenText) + (withPath ? path : QString());
        break;
    }
    return out;
}

} // namespace DownloadFile
