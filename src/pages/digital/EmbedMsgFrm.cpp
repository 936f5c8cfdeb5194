/*
 * Binds a digits-only password and four message texts to entries of the embedded-message table;
 * loading and storing are left to the field page base.
 */
#include "pages/digital/EmbedMsgFrm.h"

#include "codeplug/areas/EmbeddedMessages.h"
#include "common/Globals.h"
#include "ui/PageForm.h"

#include <QLineEdit>

namespace {

constexpr int kChars = 8;

} // namespace

CEmbedMsgFrm::CEmbedMsgFrm() : CFieldPage(1700_txt, 92022_txt, {EMBEDDED_MESSAGE_SETTINGS}) {
    using R = EMBEDDED_MESSAGE_INFO;
    CPageForm form(this);
    form.Group(kGroup, 1700_txt);
    form.Edit(kPassword, kPassword + kLabel, 5001_txt,
              Bind::Text(VORL_TABLE_FIELD(R, kEmbeddedPassword, text), kChars))
        .Chars(QStringLiteral("0123456789"), kChars)
        .As<QLineEdit>()
        ->setEchoMode(QLineEdit::Password);
    const int captions[] = {5003_txt, 5004_txt, 5005_txt, 5006_txt};
    for (int m = 0; m < 4; ++m) {
        // Edit id, label id and table entry advance together with m: the third message (m = 2) is
        // edit 1205 with label 1225.
        form.Edit(kMessage1 + m, kMessage1 + m + kLabel, captions[m],
                  Bind::Text(VORL_TABLE_FIELD(R, kEmbeddedFirstMessage + m, text), kChars));
    }
    form.Buttons(kOk);
}

CEmbedMsgFrm::~CEmbedMsgFrm() {
    if (auto* password = Ctrl<QLineEdit>(kPassword)) {
        password->clear(); // the typed password does not outlive the page
    }
}
