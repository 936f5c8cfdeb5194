#include "codeplug/LoadResult.h"

#include "common/Base.h"
#include "common/Globals.h"

int LoadResult::FailureText() const {
    return m_refusal ? NumberRefusalTextNumber(m_refusal) : m_text;
}

QString LoadResultText(const LoadResult& result, int generalText) {
    if (result.Refusal()) {
        return NumberRefusalText(result.Refusal());
    }
    return CBase::GetLangText(result.FailureText() != 0 ? result.FailureText() : generalText);
}
