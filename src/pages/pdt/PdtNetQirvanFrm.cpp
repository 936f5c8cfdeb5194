/*
 * Edits the regional PDT network record. The constructor binds the plain fields to the record,
 * while the system code and the control type have no binding and are moved by PageRules: shown at
 * Loaded, written at Saved. A change of the network type or of one of the four site codes runs
 * RebuildCode, which only replaces the text of the read-only code edit. m_strLoadedCode and
 * m_bControlTypeChosen then decide at Saved whether the stored bytes are replaced.
 */
#include "pages/pdt/PdtNetQirvanFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtNetworkRecords.h"
#include "codeplug/rules/PdtSystemCode.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubEdit.h"
#include "common/controls/UiHelpers.h"
#include "ui/PageForm.h"

#include <QComboBox>

#include <span>

namespace {

using R = PDT_NETWORK_REGIONAL_INFO;

constexpr uint8_t kControlA = 1;
constexpr uint8_t kControlB = 2;

const QString kDigits = QStringLiteral("0123456789");

// Needs a machine data object: PageRules tests g_pMachineData before it calls this. The result is
// a reference, so an assignment through it changes the record at once.
R& Network() {
    return *g_pMachineData->At<R>(PDT_NETWORK_REGIONAL_SETTINGS.offset);
}

} // namespace

CPdtNetQirvanFrm::CPdtNetQirvanFrm() : CFieldPage(0, 0, {PDT_NETWORK_REGIONAL_SETTINGS}) {
    CPageForm form(this);
    form.Group(15451, 6508_txt);
    form.Combo(kNetworkType, 15461, 6500_txt, Bind::Index(VORL_FIELD(R, networkType)));
    form.SpinEdit(kProvince, kProvince + 1, 15462, 6950_txt, Bind::Number(VORL_FIELD(R, province), 0, 3))
        .Chars(kDigits, 1);
    form.SpinEdit(kCity, kCity + 1, 15463, 6951_txt, Bind::Number(VORL_FIELD(R, city), 0, 3))
        .Chars(kDigits, 1);
    form.SpinEdit(kCounty, kCounty + 1, 15464, 6952_txt, Bind::Number(VORL_FIELD(R, county), 0, 15))
        .Chars(kDigits, 2);
    form.SpinEdit(kBaseStation, kBaseStation + 1, 15465, 6953_txt,
                  Bind::Number(VORL_FIELD(R, baseStation), 0, 15))
        .Chars(kDigits, 2);
    form.SpinEdit(kProvincialId, kProvincialId + 1, 15466, 6502_txt,
                  Bind::Number(VORL_FIELD(R, provincialId), 1, 34))
        .Chars(kDigits, 2);
    form.Edit(kSystemCode, 15467, 6506_txt).Chars(QStringLiteral("01"), 14);
    form.Combo(kControlType, 15468, 6507_txt);
    form.Combo(kRoamingType, 15469, 6509_txt, Bind::Index(VORL_FIELD(R, roamingType)));
    form.Buttons(kClose, 90008_txt);

    UiHelpers::ShowReadOnly(Ctrl<CSubEdit>(kSystemCode));
    for (int id : {kProvince, kCity, kCounty, kBaseStation}) {
        // textChanged fires for text set by code as well as for typing, so filling these edits can
        // recompose the code too; the Loaded step puts the stored text over it.
        connect(Ctrl<CSubEdit>(id), &QLineEdit::textChanged, this, &CPdtNetQirvanFrm::RebuildCode);
    }
    // activated fires only on a choice by the user, so the setCurrentIndex call at Loaded does not
    // set the flag.
    connect(Ctrl<QComboBox>(kControlType), &QComboBox::activated, this,
            [this] { m_bControlTypeChosen = true; });
    connect(Ctrl<QComboBox>(kNetworkType), &QComboBox::activated, this, &CPdtNetQirvanFrm::RebuildCode);
}

void CPdtNetQirvanFrm::PageRules(PageStep step) {
    switch (step) {
    case PageStep::Init:
        // The order of the items matters, because RebuildCode passes the chosen index on as the
        // network type.
        PageText::FillCombo(Ctrl<QComboBox>(kNetworkType), {6623_txt, 6624_txt, 6625_txt, 6527_txt});
        Ctrl<QComboBox>(kControlType)->addItems({QStringLiteral("A"), QStringLiteral("B")});
        PageText::FillCombo(Ctrl<QComboBox>(kRoamingType), {6954_txt, 6955_txt, 6956_txt, 6957_txt});
        break;
    case PageStep::Loaded:
        if (g_pMachineData) {
            m_strLoadedCode = CUfApp::FieldToHexText(std::span(Network().systemCode));
            Ctrl<CSubEdit>(kSystemCode)->setText(m_strLoadedCode);
            Ctrl<QComboBox>(kControlType)->setCurrentIndex(Network().controlType == kControlA ? 0 : 1);
        }
        break;
    case PageStep::Saving:
        break;
    case PageStep::Saved:
        // Channel type A is 1, B is 2; a stored value of neither shows B and stays until the user chooses.
        if (g_pMachineData && (m_bControlTypeChosen || Ctrl<QComboBox>(kControlType)->currentIndex() == 0)) {
            // With a stored 0, B is shown and the flag is clear, so this is skipped and 0 stays;
            // once the user picks B, 2 is written.
            Network().controlType =
                Ctrl<QComboBox>(kControlType)->currentIndex() == 0 ? kControlA : kControlB;
        }
        // Texts are compared instead of keeping a changed flag, so a number altered and then set
        // back to give the same code writes nothing.
        if (g_pMachineData && Ctrl<CSubEdit>(kSystemCode)->text() != m_strLoadedCode) {
            CUfApp::HexTextToField(Ctrl<CSubEdit>(kSystemCode)->text(), std::span(Network().systemCode));
        }
        break;
    }
}

// An empty edit counts as 0, because toInt returns 0 for text that is not a number. The provincial
// ID is no part of the code, which is why its edit is not connected to this method.
void CPdtNetQirvanFrm::RebuildCode() {
    const auto number = [this](int id) { return Ctrl<CSubEdit>(id)->text().toInt(); };
    Ctrl<CSubEdit>(kSystemCode)
        ->setText(tablerules::PdtRegionalSystemCode(Ctrl<QComboBox>(kNetworkType)->currentIndex(),
                                                    number(kProvince), number(kCity), number(kCounty),
                                                    number(kBaseStation)));
}
