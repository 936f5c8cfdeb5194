#pragma once

#include "codeplug/RecordNumbers.h"
#include "platform/SafeWrite.h"

#include <QString>

#include <utility>

// The outcome of a codeplug file load, a template paste or a CSV import: success, or a failure that carries
// what refused it (a record number of a table, or the language text that names the fault) when that is known.
// A success may carry a notice: what the load changed in what the file held, for the user to check.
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

    // A failure to write a file that the load puts in place beside the image (a template of the program
    // folder): the outcome names the file and why.
    static LoadResult WriteFailed(SafeWrite::Outcome outcome) {
        LoadResult result(false);
        result.m_written = std::move(outcome);
        return result;
    }

    // A failure of the file itself, named by its reason line (such as a file cut short).
    static LoadResult FileRefused(QString reason) {
        LoadResult result(false);
        result.m_reason = std::move(reason);
        return result;
    }

    // A success with a notice, the language text that tells what the load changed.
    static LoadResult Noticed(int text) {
        LoadResult result(true);
        result.m_notice = text;
        return result;
    }

    explicit operator bool() const { return m_ok; }
    const NumberRefusal& Refusal() const { return m_refusal; }
    // The language text that names the failure (with a refused number, the text that names the number); 0
    // for success and for a failure without a reason of its own.
    int FailureText() const;
    // The file the load could not write; its failure is None when the load failed otherwise.
    const SafeWrite::Outcome& WriteFailure() const { return m_written; }
    // The notice of a success (0 when there is nothing to tell).
    int Notice() const { return m_ok ? m_notice : 0; }
    // The reason line of a file refused for what it is; empty when the failure has none.
    const QString& Reason() const { return m_reason; }

private:
    bool m_ok = false;
    int m_text = 0;
    int m_notice = 0;
    NumberRefusal m_refusal;
    SafeWrite::Outcome m_written;
    QString m_reason;
};

class CRecFile;

// Why a record file (a codeplug or a template) that OpenExisting read as file (null when it read nothing)
// does not load, before anything is taken from it: a file too large to be one, or a file cut short, named by
// its reason; a plain failure otherwise.
LoadResult RecordFileRefusal(const QString& path, const CRecFile* file);

// What to tell the user about a failed load, paste or import: the refused number with its table, else the
// fault the result names, else the caller's general text (followed by the file and the reason when a file of
// the load could not be written).
QString LoadResultText(const LoadResult& result, int generalText);
