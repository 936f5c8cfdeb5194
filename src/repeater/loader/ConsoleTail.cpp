#include "repeater/loader/ConsoleTail.h"

#include "common/Globals.h"
#include "repeater/loader/ConsoleChars.h"

#include <QStringList>

namespace {

constexpr int kSentLastText = 98203_txt;
constexpr int kSentNothingText = 98204_txt;

// One line as shown: its control bytes in caret notation, cut to its last kColumns characters.
QString ShowLine(QByteArrayView line) {
    // Only the end of a long line is shown: a few bytes more than the columns cover any caret pair and the
    // bytes of a character cut at the start.
    const qsizetype keep = ConsoleTail::kColumns + 8;
    const bool longLine = line.size() > keep;
    if (longLine) {
        line = line.last(keep);
    }
    QByteArray visible;
    visible.reserve(line.size() + 8);
    for (const char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 && c != '\t') {
            visible += '^';
            visible += static_cast<char>(u + 0x40);
        } else if (u == 0x7f) {
            visible += "^?";
        } else {
            visible += c;
        }
    }
    QString shown = QString::fromUtf8(visible);
    if (longLine || shown.size() > ConsoleTail::kColumns) {
        shown = QStringLiteral("...") + shown.right(ConsoleTail::kColumns);
    }
    return shown;
}

} // namespace

QString ConsoleTail::Shown(QByteArrayView text) {
    // Line ends after the last line (a prompt's line break, the shell's CR LF) end nothing shown.
    qsizetype end = text.size();
    while (end > 0 && ConsoleChars::IsLineEnd(text[end - 1])) {
        --end;
    }
    QStringList lines;
    while (end > 0 && lines.size() < kLines) {
        qsizetype start = end;
        while (start > 0 && text[start - 1] != '\n') {
            --start;
        }
        // CR LF ends a line as LF does, and so does CR CR LF (a line end put through a terminal's CR LF once
        // more); a CR anywhere else is shown.
        qsizetype lineEnd = end;
        if (lineEnd < text.size() && text[lineEnd] == '\n') {
            while (lineEnd > start && text[lineEnd - 1] == '\r') {
                --lineEnd;
            }
        }
        // Empty lines (the shell's blank lines around its banner) are passed over.
        if (lineEnd > start) {
            lines.prepend(ShowLine(text.sliced(start, lineEnd - start)));
        }
        end = start > 0 ? start - 1 : 0;
    }
    return lines.join(u'\n');
}

LoaderText ConsoleTail::Told(QByteArrayView text) {
    LoaderText told;
    const QString shown = Shown(text);
    if (shown.isEmpty()) {
        told.number = kSentNothingText;
    } else {
        LoaderText heading;
        heading.number = kSentLastText;
        told.literal = heading.Resolve() + QLatin1Char('\n') + shown;
    }
    return told;
}

LoaderText ConsoleTail::After(const LoaderText& message, QByteArrayView text) {
    LoaderText both;
    both.literal = message.Resolve() + QLatin1Char('\n') + Told(text).Resolve();
    return both;
}
