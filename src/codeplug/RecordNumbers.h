#pragma once

#include <QString>

#include <cstddef>
#include <vector>

// A record number that a list of a file or an imported table names twice.
struct NumberUsedTwice {
    int table = 0;        // the language text that names the table; 0 when nothing was noted
    long long number = 0; // the record number
};

// The record numbers one list places into its table, as a file load or an import reads it: each number must
// lie in 1..count and may come only once. A second record with a number already placed would overwrite the
// first one, so it is refused like a number outside the table, and noted so that whoever reports the refused
// load or import can name the table and the number.
class RecordNumbers {
public:
    RecordNumbers(int tableText, size_t count);

    // True when number lies in 1..count and no record took it before; false otherwise (a number taken before
    // is noted, see LastNumberUsedTwice).
    bool Take(long long number);

private:
    int m_tableText;
    std::vector<bool> m_taken;
};

// The number used twice that refused the last load or import (table 0 when none did).
NumberUsedTwice LastNumberUsedTwice();
// Drops an earlier note: every load and import starts with it, so the note is about the last one.
void ForgetNumberUsedTwice();
// The message that names the table and the number, in the current language.
QString NumberUsedTwiceText(const NumberUsedTwice& twice);
