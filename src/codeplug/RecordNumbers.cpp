#include "codeplug/RecordNumbers.h"

#include "common/Base.h"
#include "common/Globals.h"

namespace {

NumberUsedTwice g_numberUsedTwice;

} // namespace

RecordNumbers::RecordNumbers(int tableText, size_t count, RepeatedNumber repeated)
    : m_tableText(tableText), m_repeated(repeated), m_taken(count, false) {}

bool RecordNumbers::Take(long long number) {
    if (number < 1 || number > static_cast<long long>(m_taken.size())) {
        return false;
    }
    const auto index = static_cast<size_t>(number - 1);
    if (m_taken[index] && m_repeated == RepeatedNumber::Refused) {
        g_numberUsedTwice = {m_tableText, number};
        return false;
    }
    m_taken[index] = true;
    return true;
}

NumberUsedTwice LastNumberUsedTwice() {
    return g_numberUsedTwice;
}

void ForgetNumberUsedTwice() {
    g_numberUsedTwice = {};
}

QString NumberUsedTwiceText(const NumberUsedTwice& twice) {
    return CBase::GetLangText(97900_txt).arg(CBase::GetLangText(twice.table)).arg(twice.number);
}
