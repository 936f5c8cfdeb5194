/*
 * Binds the controls of one settings page to the fields of an accessory block and greys those that
 * the chosen function does not use. The constructor lays out and binds the controls, PageRules
 * fills the combo boxes, and ApplyFunctionRule runs after loading and after each choice by the
 * user.
 */
#include "pages/pdt/PdtBaseAttachmentsFrm.h"

#include "codeplug/areas/PdtPanelRecords.h"
#include "common/Globals.h"
#include "pages/pdt/PanelOnlyNotice.h"
#include "ui/PageForm.h"

#include <QComboBox>

namespace {

using A = PDT_ACCESSORY_INFO;

} // namespace

CPdtBaseAttachmentsFrm::CPdtBaseAttachmentsFrm() : CFieldPage(6051_txt, 0, {PDT_ACCESSORY_SETTINGS}) {
    CPageForm form(this);
    PanelOnlyNotice::Add(form);
    form.Group(kGroup, 6052_txt);
    form.Combo(kFunction, kFunctionLabel, 6054_txt, Bind::Index(VORL_FIELD(A, function)));
    form.Combo(kLevel, kLevelLabel, 6064_txt, Bind::Index(VORL_FIELD(A, level)));
    form.Check(kDebounceOn, 6067_txt, Bind::Check(VORL_FIELD(A, debounceOn)));
    form.SpinEdit(kDebounce, kDebounceSpin, kDebounceLabel, 6053_txt,
                  Bind::SecondsInSteps(VORL_FIELD(A, debounce), 0, 750, 50))
        .Chars(QStringLiteral("0123456789"), 3);
    form.Buttons(kClose, 90008_txt);

    // Qt emits activated only for a choice by the user, so a function set by loading needs the
    // separate call in PageStep::Loaded.
    connect(Ctrl<QComboBox>(kFunction), &QComboBox::activated, this, [this] { ApplyFunctionRule(); });
}

void CPdtBaseAttachmentsFrm::PageRules(PageStep step) {
    if (step == PageStep::Init) {
        PageText::FillCombo(Ctrl<QComboBox>(kFunction),
                            {6056_txt, 6057_txt, 6058_txt, 6059_txt, 6060_txt, 6061_txt, 6062_txt, 6063_txt});
        PageText::FillCombo(Ctrl<QComboBox>(kLevel), {6065_txt, 6066_txt});
    } else if (step == PageStep::Loaded) {
        ApplyFunctionRule();
    }
}

void CPdtBaseAttachmentsFrm::ApplyFunctionRule() {
    // The rule goes by position: index 6 is the seventh text filled in at Init, so reordering that
    // list would move the rule to another function.
    const bool uses = Ctrl<QComboBox>(kFunction)->currentIndex() != kFunctionWithoutSettings;
    PageText::Enable(this, {kDebounce, kDebounceSpin, kLevel, kDebounceOn}, uses);
}
