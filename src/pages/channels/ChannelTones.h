#pragma once

#include <QString>

class CQtCombox;

// The squelch tones of an analog channel as the channel pages show and store them. A tone field holds its
// text up to the first NUL or 0xFF byte, shown as it is; no text is shown as the none entry, as the grid
// shows it. A tone is written back only when its text differs from what the field shows, so a field the user
// left as it was keeps its bytes, also a text the tone box cannot read.
namespace channeltones {

QString ShownTone(const char (&field)[6]);
// Writes the shown text (the none entry: no tone) as at most five characters and the terminator; the bytes
// after the terminator keep theirs.
void StoreTone(char (&field)[6], const QString& shown);
// The tone box shows the field's tone; a box the user changed writes its text back (completed as leaving the
// box completes it).
void ShowTone(CQtCombox* box, const char (&field)[6]);
void StoreTone(char (&field)[6], CQtCombox* box);

} // namespace channeltones
