/*
 * Works out why a record file does not load, and picks the text that tells the user about a failed
 * result.
 */
#include "codeplug/LoadResult.h"

#include "codeplug/RecordTree.h"
#include "codeplug/RecordTreeCheck.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/WriteFailureText.h"

#include <QFileInfo>

LoadResult RecordFileRefusal(const QString& path, const CRecFile* file) {
    if (file == nullptr) {
        // Without a file object there is no size to ask for, so the file on disk is measured; a
        // missing or smaller file gives a plain failure.
        const QFileInfo info(path);
        if (info.isFile() && info.size() > CRecFile::kMaxSize) {
            return LoadResult::FileRefused(TooLargeReason(info.size(), CRecFile::kMaxSize));
        }
        return false;
    }
    // Zero gives no cut-short reason; any other value is the length the reason reports beside the
    // actual size.
    if (const uint64_t needed = RecTreeLengthNeeded(file->Bytes())) {
        return LoadResult::FileRefused(CutShortReason(file->Size(), static_cast<qint64>(needed)));
    }
    return false;
}

int LoadResult::FailureText() const {
    return m_refusal ? NumberRefusalTextNumber(m_refusal) : m_text;
}

QString LoadResultText(const LoadResult& result, int generalText) {
    if (result.Refusal()) {
        return NumberRefusalText(result.Refusal());
    }
    if (result.FailureText() == 0 && result.WriteFailure().failure != SafeWrite::Failure::None) {
        return WriteFailureMessage(generalText, result.WriteFailure());
    }
    return CBase::GetLangText(result.FailureText() != 0 ? result.FailureText() : generalText);
}
