/*
 * Hands the grid base the quick-text table and the typing limit; reading and writing a text go
 * through the table rules on g_pMachineData, so the image must be loaded by then.
 */
#include "pages/digital/DigitalQuickTextMsgFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/rules/DmrMessageRules.h"
#include "common/Globals.h"

namespace {

constexpr int kMaxChars = 70;

} // namespace

CDigitalQuickTextMsgFrm::CDigitalQuickTextMsgFrm()
    : CTextGridPage(1665_txt, 92014_txt, {DMR_QUICK_TEXT_TABLE, tablerules::kQuickTexts, 7000, kOk}) {}

QString CDigitalQuickTextMsgFrm::StoredText(int n) const {
    return tablerules::QuickText(*g_pMachineData, n);
}

CAreaSet CDigitalQuickTextMsgFrm::StoreText(int n, const QString& text) {
    return tablerules::SetQuickText(*g_pMachineData, n, text);
}

int CDigitalQuickTextMsgFrm::EditLimit() const {
    return kMaxChars;
}

// Blanks inside the text stay: "  on  my way " becomes "on  my way".
QString CDigitalQuickTextMsgFrm::Cleaned(const QString& typed) const {
    return typed.trimmed();
}
