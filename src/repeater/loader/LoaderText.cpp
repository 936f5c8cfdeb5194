/*
 * Turns a LoaderText into its final string; a number wins over a key, and a key over the literal.
 */
#include "repeater/loader/LoaderText.h"

#include "common/Base.h"
#include "common/LangKeyTexts.h"

QString LoaderText::Resolve() const {
    const QString text = number != 0 ? CBase::GetLangText(number) : key ? LangText(key) : literal;
    if (args.isEmpty()) {
        return text;
    }
    // One pass over the placeholders, so that an argument holding "%2" stays as it is.
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'%' && i + 1 < text.size() && text[i + 1] >= u'1' && text[i + 1] <= u'9') {
            // Only one digit is read, so "%12" is "%1" followed by "2". With a single argument,
            // "%2" stays as written.
            const int index = text[i + 1].unicode() - u'1';
            if (index < args.size()) {
                out += args[index];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}
