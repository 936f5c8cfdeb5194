/*
 * Turns an analog channel's tone field into its shown text and back. The box form of StoreTone
 * completes the typed text and hands it to the text form, which does the writing.
 */
#include "pages/channels/ChannelTones.h"

#include "codeplug/areas/Channels.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/QtCombox.h"

#include <QByteArray>

#include <cstring>
#include <string_view>

namespace channeltones {

namespace {

constexpr qsizetype kToneChars = 5; // and the terminator

QString NoneText() {
    return CUfApp::GetLangText(90025_txt);
}

} // namespace

QString ShownTone(const char (&field)[6]) {
    const std::string_view tone = ChannelToneText(field);
    return tone.empty() ? NoneText() : QString::fromLatin1(tone.data(), static_cast<qsizetype>(tone.size()));
}

void StoreTone(char (&field)[6], const QString& shown) {
    const QString text = shown.trimmed();
    // Both sides are shown texts, so an untouched none entry also ends here.
    if (text == ShownTone(field)) {
        return;
    }
    const QByteArray tone =
        text.isEmpty() || text == NoneText() ? QByteArray() : text.toLatin1().left(kToneChars);
    // At most five bytes are copied, so the terminator lands at index 5 at the latest, inside the
    // field. No tone copies nothing and ends the field at index 0.
    std::memcpy(field, tone.constData(), static_cast<size_t>(tone.size()));
    field[tone.size()] = '\0';
}

void ShowTone(CQtCombox* box, const char (&field)[6]) {
    box->ShowText(ShownTone(field));
}

void StoreTone(char (&field)[6], CQtCombox* box) {
    if (!box->UserChanged()) {
        return;
    }
    box->NormalizeText(); // a tone typed and not yet left is completed as leaving the box would
    StoreTone(field, box->currentText());
}

} // namespace channeltones
