/*
 * Edits two tables of tone settings, each with three times and sixteen tone frequencies, through
 * one set of controls and a tab per table. m_fields ties the controls to the table shown, and
 * RowsOf builds it for a given table. On a tab change OnTabChanging first saves the controls
 * through the old m_fields; OnTabChanged then swaps in the rows of the new table and loads them.
 * m_bSwitching mutes both while the tabs are being rebuilt.
 */
#include "pages/signalling/UserDefSys5TFrm.h"

#include "codeplug/AreaMap.h"
#include "codeplug/areas/FiveToneSystems.h"
#include "common/Globals.h"
#include "common/controls/SubTabCtrl.h"
#include "ui/PageForm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include <cstddef>

namespace {

using U = FIVE_TONE_OPTIONS_INFO;

constexpr int kTables = 2;
constexpr int kMsStep = 10;          // durations are stored in steps of 10 ms
constexpr int kToneLabelBase = 2100; // the symbol labels of the frequency rows

FieldAt InTable(int index, FieldAt member) {
    return Within(FieldAt{FIVE_TONE_OPTIONS.Record(static_cast<size_t>(index)), member.width}, member);
}

} // namespace

CUserDefSys5TFrm::CUserDefSys5TFrm() : CFieldPage(3015_txt, 92053_txt, {FIVE_TONE_OPTIONS}) {
    CPageForm form(this);
    m_pTabs = new CSubTabCtrl(this);
    m_pTabs->setObjectName(QString::number(kTabs));
    qobject_cast<QVBoxLayout*>(layout())->addWidget(m_pTabs);
    form.Group(kGroup);
    const QString digits = QStringLiteral("0123456789");
    // No binding is given here, because the place a control stores to depends on the tab; RowsOf
    // supplies it.
    form.SpinEdit(kEncodeDuration, kEncodeDurationSpin, kEncodeDurationLabel, 3012_txt).Chars(digits, 4);
    form.SpinEdit(kMinDecode, kMinDecodeSpin, kMinDecodeLabel, 3013_txt).Chars(digits, 4);
    form.SpinEdit(kMaxDecode, kMaxDecodeSpin, kMaxDecodeLabel, 3014_txt).Chars(digits, 4);
    for (int d = 0; d < 16; ++d) {
        form.SpinEdit(kToneEdits[d], kToneSpins[d], kToneLabelBase + d).Chars(digits, 4);
    }
    form.Buttons(kOk, 90008_txt);
    m_fields = RowsOf(0);
    connect(m_pTabs, &CSubTabCtrl::SelChanging, this, &CUserDefSys5TFrm::OnTabChanging);
    connect(m_pTabs, &QTabBar::currentChanged, this, &CUserDefSys5TFrm::OnTabChanged);
}

// Limits are in milliseconds, storage in steps of kMsStep: an encode duration of 20 to 6000 ms is
// kept as 2 to 600.
FieldTable CUserDefSys5TFrm::RowsOf(int index) {
    FieldTable rows = {
        Bind::SecondsInSteps(InTable(index, VORL_MEMBER(U, encodeToneDuration)), 20, 6000, kMsStep)
            .On(kEncodeDuration, kEncodeDurationSpin),
        Bind::SecondsInSteps(InTable(index, VORL_MEMBER(U, minDecodeTime)), 10, 6000, kMsStep)
            .On(kMinDecode, kMinDecodeSpin),
        Bind::SecondsInSteps(InTable(index, VORL_MEMBER(U, maxDecodeTime)), 10, 6000, kMsStep)
            .On(kMaxDecode, kMaxDecodeSpin),
    };
    for (int d = 0; d < 16; ++d) {
        const FieldAt tone{offsetof(U, toneFrequency) + static_cast<size_t>(d) * sizeof(U::toneFrequency[0]),
                           static_cast<int>(sizeof(U::toneFrequency[0]))};
        rows.push_back(Bind::Number(InTable(index, tone), 300, 3000).On(kToneEdits[d], kToneSpins[d]));
    }
    return rows;
}

void CUserDefSys5TFrm::PageRules(PageStep step) {
    if (step != PageStep::Init) {
        return;
    }
    for (int d = 0; d < 16; ++d) {
        if (auto* label = Ctrl<QLabel>(kToneLabelBase + d)) {
            // The symbol is the row number as a hexadecimal digit: d = 10 gives A, d = 15 gives F.
            label->setText(QString::number(d, 16).toUpper());
        }
    }
    // Removing and inserting tabs makes the tab bar signal a change; unmuted, that would save
    // controls that have not been loaded yet.
    m_bSwitching = true;
    m_pTabs->RemoveAllTabs();
    for (int k = 0; k < kTables; ++k) {
        m_pTabs->InsertTab(k, QStringLiteral("Sys %1").arg(k + 1), true);
    }
    m_pTabs->setCurrentIndex(0);
    m_bSwitching = false;
    // OnTabChanged returns early while the flag is set, so the first table is selected here by
    // hand.
    m_nRecord = 0;
    m_fields = RowsOf(0);
}

void CUserDefSys5TFrm::OnTabChanging(int, bool* allow) {
    if (!m_bSwitching) {
        SaveControls(); // the shown table, before the other is shown
    }
    *allow = true;
}

void CUserDefSys5TFrm::OnTabChanged(int index) {
    // QTabBar reports index -1 when no tab is left.
    if (m_bSwitching || index < 0 || index >= kTables) {
        return;
    }
    m_nRecord = index;
    m_fields = RowsOf(index);
    LoadControls();
}

void CUserDefSys5TFrm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        CloseView();
        return;
    }
    CFieldPage::keyPressEvent(event);
}
