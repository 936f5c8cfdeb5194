/*
 * Fills a text grid with the PDT quick texts and writes edited ones back through the quick text
 * rules, in the layout chosen when the page is built.
 */
#include "pages/pdt/PdtBaseShortTxtFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtSettings.h"
#include "codeplug/rules/PdtMessageRules.h"
#include "common/Globals.h"
#include "common/controls/MSHFlexGrid.h"

// The layout is asked for again in the base arguments because m_bRegional is not yet set when they
// are evaluated.
CPdtBaseShortTxtFrm::CPdtBaseShortTxtFrm()
    : CTextGridPage(
          6517_txt, 0,
          {tablerules::PdtQuickTextArea(IsPdtQuickTextExLayout()), tablerules::kPdtQuickTexts, 8500, kClose}),
      m_bRegional(IsPdtQuickTextExLayout()) {
    connect(Grid(), &CMSHFlexGrid::Scroll, this, &CPdtBaseShortTxtFrm::CommitEdit);
}

QString CPdtBaseShortTxtFrm::StoredText(int n) const {
    return tablerules::PdtQuickText(*g_pMachineData, m_bRegional, n);
}

CAreaSet CPdtBaseShortTxtFrm::StoreText(int n, const QString& text) {
    return tablerules::SetPdtQuickText(*g_pMachineData, m_bRegional, n, text);
}

int CPdtBaseShortTxtFrm::EditLimit() const {
    return tablerules::PdtQuickTextTypedChars(m_bRegional);
}
