#include "pages/mpt/MptBaseKeyFrm.h"

#include "codeplug/areas/MptRecords.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "ui/ModelGroups.h"
#include "ui/PageForm.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>

namespace {

using R = MPT_KEY_INFO;

// The functions every key list offers, with their stored values.
constexpr int kFunctionTexts[] = {6259_txt, 6275_txt, 6276_txt, 6277_txt};
constexpr int kFunctionValues[] = {0, 15, 16, 17};
// The talk key lists are kept on the form but never shown, loaded or stored.
constexpr int kTalkShort = 2024;
constexpr int kTalkLong = 2016;
constexpr int kTalkShortLabel = 2023;
constexpr int kTalkLongLabel = 2025;

void FillFunctions(QComboBox* list) {
    list->clear();
    for (int i = 0; i < 4; ++i) {
        list->addItem(CUfApp::GetLangText(kFunctionTexts[i]), kFunctionValues[i]);
    }
}

} // namespace

CMptBaseKeyFrm::CMptBaseKeyFrm() : CFieldPage(6251_txt, 0, {MPT_KEY_SETTINGS}) {
    CPageForm form(this);
    form.Group(1913, 1500_txt);
    // Shown in ms, stored in units of 100 ms; a typed time is cut down to a multiple of 100.
    FieldRow time = Bind::Number(VORL_FIELD(R, longPressTime), 100, 6300, 100);
    time.factor = 0.01;
    time.truncate = true;
    form.SpinEdit(kLongPress, kLongPressSpin, 2020, 6252_txt, time).Chars(QStringLiteral("0123456789"), 4);
    for (int k = 0; k < 8; ++k) {
        form.Combo(kKeyLists[k], kKeyLabels[k], 0, Bind::ItemRef(VORL_FIELD_AT(R, sideKey, k)));
    }
    form.Hidden();
    form.Combo(kTalkShort, kTalkShortLabel, 1525_txt);
    form.Combo(kTalkLong, kTalkLongLabel, 1524_txt);
    form.Hidden(false);
    auto* picture = new QFrame(this);
    picture->setFrameShape(QFrame::Box);
    picture->setMinimumSize(120, 160);
    form.Control(picture, kPicture, 0);
    form.Buttons(kClose);
}

void CMptBaseKeyFrm::PageRules(PageStep step) {
    if (step != PageStep::Init) {
        return;
    }
    for (int id : kKeyLists) {
        FillFunctions(Ctrl<QComboBox>(id));
    }
    FillFunctions(Ctrl<QComboBox>(kTalkShort));
    FillFunctions(Ctrl<QComboBox>(kTalkLong));
    if (ModelGroups::IsMobile()) {
        // Four side keys; the mobiles have no key picture.
        const int labels[8] = {1410_txt, 1411_txt, 1412_txt, 1413_txt,
                               1414_txt, 1415_txt, 1416_txt, 1417_txt};
        for (int k = 0; k < 8; ++k) {
            Ctrl<QLabel>(kKeyLabels[k])->setText(CUfApp::GetLangText(labels[k]));
        }
        PageText::Show(this, {kPicture}, false);
        return;
    }
    // Two side keys: SK3 and SK4 keep their stored functions in their hidden lists.
    const int labels[8] = {6255_txt, 6256_txt, 6257_txt, 6258_txt, 6331_txt, 6332_txt, 6333_txt, 6334_txt};
    for (int k = 0; k < 8; ++k) {
        Ctrl<QLabel>(kKeyLabels[k])->setText(CUfApp::GetLangText(labels[k]));
    }
    PageText::Show(this,
                   {kKeyLists[4], kKeyLists[5], kKeyLists[6], kKeyLists[7], kKeyLabels[4], kKeyLabels[5],
                    kKeyLabels[6], kKeyLabels[7]},
                   false);
}
