#include "ui/SettingsPage.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/SubSpin.h"
#include "common/controls/UfAppUi.h"
#include "common/controls/UiHelpers.h"
#include "ui/AreaViewer.h"
#include "ui/CancelPoint.h"
#include "ui/ImageCopy.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

namespace {

// The bytes of a range that lie inside the image.
size_t ClippedLength(const CSettingsPage::Range& r) {
    if (r.offset >= CMachineData::Size()) {
        return 0;
    }
    return std::min(r.length, CMachineData::Size() - r.offset);
}

// Runs a correction on focus loss of an edit the user worked in (typed, pasted, clicked or pressed a key in
// it); an edit that only held the focus, given by the window or by Tab passing through, keeps its text, so
// opening a page, tabbing through it and closing it changes nothing. Return, Enter and Esc with nothing typed
// are no work in the edit either: they change no character of it.
class FocusLossCheck : public QObject {
public:
    static constexpr const char* kName = "focusLossCheck";

    FocusLossCheck(QLineEdit* edit, std::function<void()> check)
        : QObject(edit), m_pEdit(edit), m_fnCheck(std::move(check)) {
        setObjectName(QLatin1String(kName));
    }
    // A write-back without a focus change: an edit the user worked in is corrected as leaving it would.
    void Flush() {
        if (m_bTouched || m_pEdit->isModified()) {
            m_fnCheck();
            m_pEdit->setModified(false);
        }
        m_bTouched = false;
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FocusIn:
            m_bTouched = false;
            break;
        case QEvent::KeyPress:
            if (!PassesThrough(static_cast<QKeyEvent*>(event)->key())) {
                m_bTouched = true;
            }
            break;
        case QEvent::MouseButtonPress:
            m_bTouched = true;
            break;
        case QEvent::FocusOut:
            // An edit being destroyed gives up the focus as it goes: nothing is left to correct.
            if (qobject_cast<QLineEdit*>(watched)) {
                Flush();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Tab and Shift+Tab pass through the edit on their way to the next control; Return, Enter and Esc leave
    // its text as it is.
    static bool PassesThrough(int key) {
        return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return ||
               key == Qt::Key_Enter || key == Qt::Key_Escape;
    }

    QLineEdit* m_pEdit;
    std::function<void()> m_fnCheck;
    bool m_bTouched = false;
};

} // namespace

void BindFocusLossCheck(QLineEdit* edit, std::function<void()> check) {
    edit->installEventFilter(new FocusLossCheck(edit, std::move(check)));
}

void BindSpinValidation(QLineEdit* edit, CSubSpin* spin, int snapMode) {
    BindFocusLossCheck(edit, [edit, spin, snapMode] { CUfAppUi::ValidateEditBySpin(edit, spin, snapMode); });
}

void ValidatePendingEdits(QWidget* page) {
    const auto validators = page->findChildren<QObject*>(QLatin1String(FocusLossCheck::kName));
    for (QObject* o : validators) {
        if (auto* validator = dynamic_cast<FocusLossCheck*>(o)) {
            validator->Flush();
        }
    }
}

CSettingsPage::CSettingsPage(int titleText, int helpText, QWidget* parent)
    : QWidget(parent), m_nTitleText(titleText), m_nHelpText(helpText) {
    UiHelpers::ApplyPageLook(this);
}

CSettingsPage::~CSettingsPage() {
    if (m_bInitialised && g_bDataModified == 0 && DiffersFromBaseline()) {
        g_bDataModified = 1;
    }
    WipeBaseline();
}

void CSettingsPage::WipeBaseline() {
    // A baseline may hold key or password bytes: none of them stays behind in freed memory.
    CImageCopy::Wipe(m_baseline);
}

void CSettingsPage::AddBaselineRange(size_t offset, size_t length) {
    m_ranges.push_back({offset, length});
}

void CSettingsPage::RefreshBaseline() {
    WipeBaseline();
    if (m_pCancelPoint) {
        m_pCancelPoint->Saved();
    }
    if (!g_pMachineData) {
        return;
    }
    for (const Range& r : m_ranges) {
        const uint8_t* from = g_pMachineData->Data() + std::min(r.offset, CMachineData::Size());
        m_baseline.emplace_back(from, from + ClippedLength(r));
    }
}

bool CSettingsPage::DiffersFromBaseline() const {
    if (!g_pMachineData) {
        return false;
    }
    for (size_t i = 0; i < m_ranges.size() && i < m_baseline.size(); ++i) {
        const auto& copy = m_baseline[i];
        if (!copy.empty() &&
            std::memcmp(copy.data(), g_pMachineData->Data() + m_ranges[i].offset, copy.size())) {
            return true;
        }
    }
    return false;
}

void CSettingsPage::OnInitialUpdate() {
    if (m_bInitialised) {
        return;
    }
    setWindowTitle(CUfApp::GetLangText(m_nTitleText));
    if (QMdiSubWindow* frame = Frame()) {
        frame->setWindowTitle(windowTitle());
    }
    RefreshBaseline();
    InitControls();
    LoadControls();
    CUfAppUi::ApplyUiFont(this);
    m_bInitialised = true;
    if (m_pCancelPoint) {
        CAreaSet own;
        for (const Range& r : m_ranges) {
            own.Add(ImageArea{"baseline", r.offset, r.length, r.length, true});
        }
        m_pCancelPoint->Take(own);
    }
}

void CSettingsPage::OnActivateView(bool activate) {
    if (!activate && m_bActive && m_bInitialised && g_bFrameClosing == 0) {
        ValidatePendingEdits(this);
        SaveControls();
    }
    if (m_pCancelPoint && m_bInitialised && activate != m_bActive) {
        if (activate) {
            m_pCancelPoint->Return();
        } else {
            m_pCancelPoint->Leave();
        }
    }
    m_bActive = activate;
}

void CSettingsPage::WriteBack() {
    if (!m_bInitialised || g_bFrameClosing != 0) {
        return;
    }
    ValidatePendingEdits(this);
    SaveControls();
    if (g_bDataModified == 0 && DiffersFromBaseline()) {
        g_bDataModified = 1;
    }
}

void CSettingsPage::OnFrameClosing(bool closeBox) {
    if (closeBox && !m_bClosingItself && m_bInitialised && g_bFrameClosing == 0) {
        OnCloseBox();
    }
    if (m_bActive) {
        OnActivateView(false);
    }
}

void CSettingsPage::RefreshFromImage(int) {
    LoadControls();
}

void CSettingsPage::AreasChangedHere(const CAreaSet& areas) {
    if (m_pCancelPoint) {
        m_pCancelPoint->Touch(areas);
    }
}

void CSettingsPage::KeepCancelPoint() {
    m_pCancelPoint = std::make_unique<CCancelPoint>();
}

bool CSettingsPage::RevertToCancelPoint() {
    if (!m_pCancelPoint || !m_bInitialised) {
        return true;
    }
    CAreaSet restored;
    if (!m_pCancelPoint->Restore(&restored)) {
        return false;
    }
    if (!restored.Empty()) {
        AreaRefresh::ReloadPagesShowing(restored, this);
    }
    RefreshFromImage(0); // the controls drop what was typed and not yet stored
    if (m_pCancelPoint->UnchangedSincePoint()) {
        g_bDataModified = 0;
    } else if (!restored.Empty()) {
        g_bDataModified = 1; // back to bytes the last save did not write
    }
    return true;
}

void CSettingsPage::OnHelp() {
    CUfAppUi::ShowHelpTopic(CUfApp::GetLangText(m_nHelpText));
}

QMdiSubWindow* CSettingsPage::Frame() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) {
            return frame;
        }
    }
    return nullptr;
}

void CSettingsPage::CloseView() {
    if (QMdiSubWindow* frame = Frame()) {
        m_bClosingItself = true;
        frame->close();
        return;
    }
    OnFrameClosing();
    deleteLater();
}

QWidget* CSettingsPage::Control(int id) const {
    return findChild<QWidget*>(QString::number(id));
}

void CSettingsPage::BindHelpButton(int id) {
    if (auto* b = Ctrl<QAbstractButton>(id)) {
        connect(b, &QAbstractButton::clicked, this, &CSettingsPage::OnHelp);
    }
}

void CSettingsPage::BindCloseButton(int id) {
    if (auto* b = Ctrl<QAbstractButton>(id)) {
        connect(b, &QAbstractButton::clicked, this, &CSettingsPage::CloseView);
    }
}

void CSettingsPage::BindCancelButton(int id) {
    if (auto* b = Ctrl<QAbstractButton>(id)) {
        m_nCancelButton = id;
        KeepCancelPoint();
        connect(b, &QAbstractButton::clicked, this, &CSettingsPage::OnCancel);
    }
}

bool CSettingsPage::CancelShown() const {
    const QWidget* cancel = m_nCancelButton ? Control(m_nCancelButton) : nullptr;
    return cancel && cancel->isVisibleTo(this);
}

void CSettingsPage::OnCancel() {
    RevertForCancel();
    CloseView();
}

void CSettingsPage::OnCloseBox() {
    if (CancelShown()) {
        RevertForCancel();
    }
}

void CSettingsPage::RevertForCancel() {
    if (!RevertToCancelPoint()) {
        CUfAppUi::ShowMessage(CUfApp::GetLangText(97480_txt));
    }
}
