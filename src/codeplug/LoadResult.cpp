#include "codeplug/LoadResult.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "common/WriteFailureText.h"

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
