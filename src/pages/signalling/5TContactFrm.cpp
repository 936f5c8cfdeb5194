/*
 * Shows five-tone contacts as grid rows and writes edits straight into the loaded machine data.
 * CellText turns a record into cell text, and CommitText takes a changed name or code back; the
 * telegram column is derived from a number and from whether that telegram is in use. InitNewRecord
 * builds a complete contact with a numbered name, a starting code and a usable telegram. Order and
 * row handling stay with the base grid.
 */
#include "pages/signalling/5TContactFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/FiveTone.h"
#include "codeplug/areas/FiveToneSystems.h"
#include "codeplug/rules/FiveToneRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/UfApp.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

using T = FIVE_TONE_CONTACT_INFO;

constexpr int kCodeChars = 8;

// Returns a pointer into the machine data itself, so writes through it change the record at once.
// The data must be loaded.
T* Contact(int index) {
    return g_pMachineData->At<T>(FIVE_TONE_CONTACT_TABLE.Record(static_cast<size_t>(index)));
}

QString StoredCode(const T& c) {
    const char* text = c.codeSequence;
    // The search stops at the field's end, so a code that fills the field without a closing zero
    // is still read within bounds.
    const size_t len = static_cast<size_t>(std::find(text, text + sizeof c.codeSequence, '\0') - text);
    return QString::fromLatin1(text, static_cast<qsizetype>(len));
}

// The lowest encode telegram in use (1..128); 1 when none is.
uint8_t LowestTelegramInUse() {
    for (size_t n = 1; n <= FIVE_TONE_ENCODE_TEL_SETTINGS.Count(); ++n) {
        if (g_pMachineData->At<FIVE_TONE_ENCODE_TEL_INFO>(FIVE_TONE_ENCODE_TEL_SETTINGS.Record(n - 1))
                ->inUse == 0) {
            return static_cast<uint8_t>(n);
        }
    }
    return 1;
}

std::vector<CRecordGridPage::Column> Columns() {
    return {
        {3207_txt, 2000, CRecordGridPage::Editor::Text, 16, {}},
        {3208_txt, 1600, CRecordGridPage::Editor::Text, kCodeChars,
         QStringLiteral("0123456789ABCDEFGRabcdefgr")},
        {3209_txt, 0, CRecordGridPage::Editor::None, 0, {}},
    };
}

} // namespace

C5TContactFrm::C5TContactFrm()
    : CRecordGridPage(3212_txt, 92047_txt,
                      {.table = FIVE_TONE_CONTACT_TABLE,
                       .numberOffset = offsetof(T, number),
                       .order = FIVE_TONE_CONTACT_ORDER,
                       .orderWidth = 2,
                       .listFullText = 3605_txt,
                       .nameColumn = -1}, // names are not checked
                      Columns()) {
    // The telegram column depends on this table as well, so a change there has to reach the grid.
    AddShownArea(FIVE_TONE_ENCODE_TEL_SETTINGS);
}

QString C5TContactFrm::CellText(int index, int column) const {
    const T* c = Contact(index);
    switch (column) {
    case kName:
        return recordnames::SlotText(c->name, sizeof c->name);
    case kCode:
        return StoredCode(*c);
    case kTelegram: // a telegram that is not in use shows nothing, as a record that is gone does
        return tablerules::FiveToneTelegramInUse(*g_pMachineData, c->telegram)
                   ? CUfApp::GetLangText(3214_txt) + QString::number(c->telegram)
                   : QString();
    default:
        return {};
    }
}

void C5TContactFrm::CommitText(int index, int column, const QString& text) {
    T* c = Contact(index);
    if (column == kName) {
        recordnames::SetSlotText(c->name, sizeof c->name, text, TextFiller(FIVE_TONE_CONTACT_TABLE));
    } else if (column == kCode) {
        // Lower case may be typed but is stored as upper case; typing 12a over a stored 12A
        // therefore counts as unchanged.
        const QString code = text.toUpper();
        if (code == StoredCode(*c)) {
            return; // unchanged: the bytes after the code keep what they hold
        }
        const QByteArray bytes = code.toLatin1().left(kCodeChars);
        // Clearing first removes the tail of a longer old code: 123 written over 98765 would
        // otherwise read as 12365.
        std::memset(c->codeSequence, 0, sizeof c->codeSequence);
        std::memcpy(c->codeSequence, bytes.constData(), static_cast<size_t>(bytes.size()));
    }
}

CAreaSet C5TContactFrm::InitNewRecord(int index) {
    T* c = Contact(index);
    // This fill must come first, as the lines below overwrite parts of it; bytes they do not set
    // stay 0xFF.
    std::memset(c, 0xFF, sizeof *c);
    recordnames::SetSlotText(c->name, sizeof c->name, QStringLiteral("Contact %1").arg(index + 1),
                             TextFiller(FIVE_TONE_CONTACT_TABLE));
    std::memset(c->codeSequence, 0, sizeof c->codeSequence);
    // The five digits are copied without a terminator; the zeros set just before end the code.
    std::memcpy(c->codeSequence, "12345", 5);
    c->telegram = LowestTelegramInUse();
    c->number = static_cast<uint16_t>(index + 1);
    return {FIVE_TONE_CONTACT_TABLE};
}

bool C5TContactFrm::CanDelete() const {
    return Order().Count() >= 2; // the last contact stays
}

int C5TContactFrm::EditorColumnFor(int row, int column) const {
    const int index = RecordOfRow(row);
    // A contact with an empty name sends the editor to the name column first, whichever column was
    // asked for. The index test must precede CellText, which would read a record for a row that
    // has none.
    return index >= 0 && CellText(index, kName).isEmpty() ? kName : column;
}
