#pragma once

#include "common/LangKeyTexts.h"

#include <QString>
#include <QStringList>

// A text for the user: a numbered language text, a key-based one or a literal, with arguments for its
// %1, %2... placeholders. LoaderText::Resolve gives the text in the current language.
struct LoaderText {
    int number = 0;
    LangKey key;
    QString literal;
    QStringList args;

    QString Resolve() const;
    bool IsEmpty() const { return number == 0 && !key && literal.isEmpty(); }
};
