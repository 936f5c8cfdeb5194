/*
 * Keeps one flag per record number of a list and turns a refused number into a message in the
 * current language. Take and RefuseNotANumber both record the failure through Refuse, so a later
 * refusal replaces an earlier one, while a later accepted number leaves it in place.
 */
#include "codeplug/RecordNumbers.h"

#include "common/Base.h"
#include "common/Globals.h"

RecordNumbers::RecordNumbers(int tableText, size_t count, RepeatedNumber repeated)
    : m_tableText(tableText), m_repeated(repeated), m_taken(count, false) {}

RecordNumbers::RecordNumbers(int tableText, int tableNumber, size_t count)
    : m_tableText(tableText), m_tableNumber(tableNumber), m_repeated(RepeatedNumber::Refused),
      m_taken(count, false) {}

bool RecordNumbers::Take(long long number) {
    // Must precede the flag lookup, since it keeps number - 1 a valid index: with a count of 16,
    // number 16 gives index 15, while 0 and 17 are refused. The size is cast to signed so that
    // negative numbers compare correctly.
    if (number < 1 || number > static_cast<long long>(m_taken.size())) {
        Refuse(NumberRefusal::Fault::OutOfRange, number);
        return false;
    }
    const auto index = static_cast<size_t>(number - 1);
    if (m_taken[index] && m_repeated == RepeatedNumber::Refused) {
        Refuse(NumberRefusal::Fault::UsedTwice, number);
        return false;
    }
    m_taken[index] = true;
    return true;
}

void RecordNumbers::RefuseNotANumber(const QString& cell) {
    Refuse(NumberRefusal::Fault::NotANumber, 0);
    // Set after Refuse, which replaces the whole refusal and leaves its text empty.
    m_refusal.text = cell;
}

void RecordNumbers::Refuse(NumberRefusal::Fault fault, long long number) {
    m_refusal = {fault,     m_tableText,  number, static_cast<long long>(m_taken.size()),
                 QString(), m_tableNumber};
}

int NumberRefusalTextNumber(const NumberRefusal& refusal) {
    switch (refusal.fault) {
    case NumberRefusal::Fault::UsedTwice:
        return 97900_txt;
    case NumberRefusal::Fault::OutOfRange:
        return 98400_txt;
    case NumberRefusal::Fault::NotANumber:
        return 98401_txt;
    case NumberRefusal::Fault::None:
        break;
    }
    return 0;
}

QString NumberRefusalText(const NumberRefusal& refusal) {
    const QString text = CBase::GetLangText(NumberRefusalTextNumber(refusal));
    QString table = CBase::GetLangText(refusal.table);
    // The table's own %1 is filled before its name goes into the message.
    if (refusal.tableNumber > 0) {
        table = table.arg(refusal.tableNumber);
    }
    // Each text names the table (%1), then the cell or the number, and a number outside the table the last
    // number the table has.
    switch (refusal.fault) {
    case NumberRefusal::Fault::UsedTwice:
        return text.arg(table, QString::number(refusal.number));
    case NumberRefusal::Fault::OutOfRange:
        return text.arg(table, QString::number(refusal.number), QString::number(refusal.count));
    case NumberRefusal::Fault::NotANumber:
        // Both places are filled in one pass, so a cell containing "%1" appears unchanged.
        return text.arg(table, refusal.text);
    case NumberRefusal::Fault::None:
        break;
    }
    return QString();
}
