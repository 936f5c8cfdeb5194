#pragma once

#include "codeplug/RecordNumbers.h"

#include <QString>

#include <utility>

// The outcome of a codeplug file load, a template paste or a CSV import: success, or a failure that carries
// what refused it (a record number of a table, or the language text that names the fault) when that is known.
class LoadResult {
public:
    // Loaders return true or false; a plain false is a failure with no reason of its own.
    LoadResult(bool ok) : m_ok(ok) {} // NOLINT(google-explicit-constructor)
    // A failure refused by a record number; a refusal that names nothing is a plain failure.
    LoadResult(NumberRefusal refusal)
        : m_refusal(std::move(refusal)) {} // NOLINT(google-explicit-constructor)
    // A failure that the language text text names.
    static LoadResult Failed(int text) {
        LoadResult result(false);
        result.m_text = text;
        return result;
    }

    explicit operator bool() const { return m_ok; }
    const NumberRefusal& Refusal() const { return m_refusal; }
    // The language text that names the failure (with a refused number, the text that names the number); 0
    // for success and for a failure without a reason of its own.
    int FailureText() const;

private:
    bool m_ok = false;
    int m_text = 0;
    NumberRefusal m_refusal;
};

// What to tell the user about a failed load, paste or import: the refused number with its table, else the
// fault the result names, else the caller's general text.
QString LoadResultText(const LoadResult& result, int generalText);
