#pragma once

#include <QString>

#include <cstddef>
#include <vector>

// A record number that a list of a file or an imported table names twice.
struct NumberUsedTwice {
    int table = 0;        // the language text that names the table; 0 when nothing was noted
    long long number = 0; // the record number
};

// What a table does with a record whose number an earlier record of the same list took.
enum class RepeatedNumber {
    Refused,       // the load or import is refused: the later record would silently overwrite the earlier one
    LaterReplaces, // the later record goes over the earlier one (the channel table)
};

// The record numbers one list places into its table, as a file load or an import reads it: each number must
// lie in 1..count. A second record with a number already placed is refused like a number outside the table,
// and noted so that whoever reports the refused load or import can name the table and the number, unless the
// table lets a later record replace an earlier one.
class RecordNumbers {
public:
    RecordNumbers(int tableText, size_t count, RepeatedNumber repeated = RepeatedNumber::Refused);

    // True when number lies in 1..count and no record took it before, or the table lets the later record
    // replace it; false otherwise (a refused number taken before is noted, see LastNumberUsedTwice).
    bool Take(long long number);

private:
    int m_tableText;
    RepeatedNumber m_repeated;
    std::vector<bool> m_taken;
};

// The number used twice that refused the last load or import (table 0 when none did).
NumberUsedTwice LastNumberUsedTwice();
// Drops an earlier note: every load and import starts with it, so the note is about the last one.
void ForgetNumberUsedTwice();
// The message that names the table and the number, in the current language.
QString NumberUsedTwiceText(const NumberUsedTwice& twice);
