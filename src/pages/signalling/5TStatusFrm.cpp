/*
 * Edits the status records, each an alias and a short hexadecimal code. The alias goes through a
 * binding, while the code is 8-bit text that ApplyRules reads from the machine data and
 * SaveOwnFields writes back. Both rely on StoredCode, so the text shown and the text compared on
 * saving are read in the same way.
 */
#include "pages/signalling/5TStatusFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/RecordArea.h"
#include "codeplug/areas/FiveToneSystems.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

using S = FIVE_TONE_STATUS_INFO;

constexpr int kCodeChars = 3;

// The search ends at the field's size, so a code that fills the field without a terminator is
// still read whole.
QString StoredCode(const S& s) {
    const char* text = s.statusCode;
    const size_t len = static_cast<size_t>(std::find(text, text + sizeof s.statusCode, '\0') - text);
    return QString::fromLatin1(text, static_cast<qsizetype>(len));
}

} // namespace

C5TStatusFrm::C5TStatusFrm()
    : CRecordPage(3213_txt, 92046_txt,
                  {.table = FIVE_TONE_STATUS_TABLE,
                   .inUseOffset = offsetof(S, inUse),
                   .numberOffset = offsetof(S, statusNumber),
                   .tabCaptionFormat = QStringLiteral("Status %1")}) {
    FieldGroup(kGroup);
    AddEdit(kAlias, kAliasLabel);
    AddEdit(kCode, kCodeLabel);
    m_fields = {
        Bind::Text(VORL_MEMBER(S, name), 16).On(kAlias),
    };
    // The code is plain text, not a UTF-16 slot: the page loads and saves it itself.
    m_recordControls.push_back(kCode);
}

void C5TStatusFrm::InitControls() {
    SetCaptions({{kGroup, 3213_txt}, {kAliasLabel, 3207_txt}, {kCodeLabel, 3210_txt}});
    CRecordPage::InitControls();
    auto* code = Ctrl<CSubEdit>(kCode);
    code->SetAllowedChars(QStringLiteral("0123456789ABCDEF"), false);
    code->m_bForceUpper = true;
    code->setMaxLength(kCodeChars);
}

void C5TStatusFrm::DefaultRecord(int index, uint8_t* record) {
    auto* s = reinterpret_cast<S*>(record);
    // The index counts from 0 and the alias from 1: record 0 becomes "Status 1".
    recordnames::SetSlotText(s->name, sizeof s->name, QStringLiteral("Status %1").arg(index + 1),
                             TextFiller(FIVE_TONE_STATUS_TABLE));
    // The copy below brings no terminator, so the field is zeroed first to leave no old bytes
    // after the code.
    std::memset(s->statusCode, 0, sizeof s->statusCode);
    std::memcpy(s->statusCode, "123", 3);
}

void C5TStatusFrm::ApplyRules() {
    auto* code = Ctrl<CSubEdit>(kCode);
    // A record not in use shows an empty code, whatever its bytes still hold.
    if (!g_pMachineData || !RecordInUse(Current())) {
        code->clear();
        return;
    }
    const auto* s = g_pMachineData->At<S>(FIVE_TONE_STATUS_TABLE.Record(static_cast<size_t>(Current())));
    FieldBinding::SetTextFitting(code, StoredCode(*s));
}

void C5TStatusFrm::SaveOwnFields(int, uint8_t* record) {
    auto* s = reinterpret_cast<S*>(record);
    const QString shown = Ctrl<CSubEdit>(kCode)->text().toUpper();
    // The shown text is in upper case, so a stored "1a" differs from "1A" and is rewritten.
    if (shown == StoredCode(*s)) {
        return; // unchanged: the bytes after the code keep what they hold
    }
    const QByteArray code = shown.toLatin1().left(kCodeChars);
    std::memset(s->statusCode, 0, sizeof s->statusCode);
    std::memcpy(s->statusCode, code.constData(), static_cast<size_t>(code.size()));
}
