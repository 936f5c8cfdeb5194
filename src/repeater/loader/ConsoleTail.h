#pragma once

#include "repeater/loader/LoaderText.h"

#include <QByteArrayView>
#include <QString>

// The last of what a console sent, as a message shows it when the text a load waited for did not come: its
// last lines, with the bytes a terminal does not show as text written in caret notation (ESC as ^[, BEL as
// ^G, a CR that ends no line as ^M), so that a sequence that hid a prompt is seen. Bounded: at most kLines
// lines, each cut to its last kColumns characters ("..." before a cut line).
namespace ConsoleTail {

inline constexpr int kLines = 3;
inline constexpr int kColumns = 100;

// The last lines, one a line; empty when the text holds nothing but line ends.
QString Shown(QByteArrayView text);
// The message's line that tells it, in the language shown: what came last, or that nothing came.
LoaderText Told(QByteArrayView text);
// The message followed by that line.
LoaderText After(const LoaderText& message, QByteArrayView text);

} // namespace ConsoleTail
