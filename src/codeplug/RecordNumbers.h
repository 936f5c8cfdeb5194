#pragma once

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

// Why a record number of a file list or an imported table was refused, with the table it belongs to.
struct NumberRefusal {
    enum class Fault : uint8_t {
        None,       // nothing was refused
        UsedTwice,  // an earlier record of the same list took the number
        OutOfRange, // the number lies outside 1..count (zero and negative numbers included)
        NotANumber, // the cell of an imported table holds no whole number (text holds it)
    };
    Fault fault = Fault::None;
    int table = 0;        // the language text that names the table
    long long number = 0; // the refused number
    long long count = 0;  // the table's numbers run from 1 to count
    QString text;         // NotANumber: the cell as it stands
    int tableNumber = 0;  // the number the table's text names (%1: the MPT system of a list each system has)

    explicit operator bool() const { return fault != Fault::None; }
};

// The language text that says what was wrong (0 when nothing was refused), and the message built from it that
// names the table and the number, in the current language.
int NumberRefusalTextNumber(const NumberRefusal& refusal);
QString NumberRefusalText(const NumberRefusal& refusal);

// What a table does with a record whose number an earlier record of the same list took.
enum class RepeatedNumber {
    Refused,       // the load or import is refused: the later record would silently overwrite the earlier one
    LaterReplaces, // the later record goes over the earlier one (the channel table)
};

// The record numbers one list places into its table, as a file load or an import reads it: each number must
// lie in 1..count, and a second record with a number already placed is refused unless the table lets a later
// record replace an earlier one. The refusal is kept with the list, for the loader to return with its
// failure.
class RecordNumbers {
public:
    RecordNumbers(int tableText, size_t count, RepeatedNumber repeated = RepeatedNumber::Refused);
    // The list of one of several tables of the same kind, which its text names by number (%1).
    RecordNumbers(int tableText, int tableNumber, size_t count);

    // True when number lies in 1..count and no record took it before, or the table lets the later record
    // replace it; false otherwise, and Refusal() says why.
    bool Take(long long number);
    // Refuses the cell of an imported table that holds no whole number.
    void RefuseNotANumber(const QString& cell);

    // Why the last refused number was refused (empty when none was).
    const NumberRefusal& Refusal() const { return m_refusal; }

private:
    void Refuse(NumberRefusal::Fault fault, long long number);

    int m_tableText;
    int m_tableNumber = 0;
    RepeatedNumber m_repeated;
    std::vector<bool> m_taken;
    NumberRefusal m_refusal;
};
