#pragma once

#include <QByteArray>
#include <QList>

// Splits a console line into words the way the repeater's shells do: blanks and tabs separate words, single
// quotes keep everything up to the next single quote, double quotes keep blanks, and quoted and unquoted
// pieces next to each other form one word (./"name" is ./name).
inline QList<QByteArray> SplitCommandLine(const QByteArray& line) {
    QList<QByteArray> words;
    QByteArray word;
    bool inWord = false;
    char quote = 0;
    for (const char c : line) {
        if (quote) {
            if (c == quote) {
                quote = 0;
            } else {
                word.append(c);
            }
            continue;
        }
        if (c == '\'' || c == '"') {
            quote = c;
            inWord = true;
        } else if (c == ' ' || c == '\t') {
            if (inWord) {
                words.append(word);
                word.clear();
                inWord = false;
            }
        } else {
            word.append(c);
            inWord = true;
        }
    }
    if (inWord) {
        words.append(word);
    }
    return words;
}
