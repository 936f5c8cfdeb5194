#pragma once

#include <QString>
#include <QStringList>

// A text for the user: a numbered language text, a key-based one or a literal, with arguments for its
// %1, %2... placeholders. LoaderText::Resolve gives the text in the current language.
struct LoaderText {
    int number = 0;
    const char* key = nullptr;
    QString literal;
    QStringList args;

    QString Resolve() const;
    bool IsEmpty() const { return number == 0 && key == nullptr && literal.isEmpty(); }
};
