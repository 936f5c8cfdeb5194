#pragma once

#include "common/controls/UfAppUi.h"

#include <QWidget>

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class CAreaSet;
class CCancelPoint;
class QLineEdit;
class CSubSpin;

// What every settings page shares: its title and help text numbers, the image ranges it compares (its
// baseline), InitControls / LoadControls / SaveControls, the write-back of its controls when it is
// deactivated (not while the main frame closes), the modified check when it is destroyed, its Help and Close
// buttons, the light grey look and the UI font. Pages edit the image in place through g_pMachineData; their
// controls are found by their numeric ids (the object names).
class QMdiSubWindow;

class CSettingsPage : public QWidget {
    Q_OBJECT
public:
    struct Range {
        size_t offset;
        size_t length;
    };

    CSettingsPage(int titleText, int helpText, QWidget* parent = nullptr);
    // The modified check: when g_bDataModified is still 0 and an image byte of the baseline ranges differs
    // from the copy, g_bDataModified becomes 1. It never clears the flag.
    ~CSettingsPage() override;

    int TitleText() const { return m_nTitleText; }
    int HelpText() const { return m_nHelpText; }

    // Image ranges compared by the modified check; declared by the page's constructor.
    void AddBaselineRange(size_t offset, size_t length);
    const std::vector<Range>& BaselineRanges() const { return m_ranges; }

    // Once, after the page was placed in its frame: title, baseline copy, InitControls, LoadControls, UI
    // font.
    void OnInitialUpdate();
    // Deactivation writes the controls back into the image unless the main frame is closing.
    void OnActivateView(bool activate);
    bool IsActive() const { return m_bActive; }
    // The page's frame is about to close: a still active page is deactivated first. closeBox: the user closed
    // the frame itself (its close box, its window menu's Close, Ctrl+F4), not through the page's own buttons
    // and not the main frame closing its pages; the page's OnCloseBox runs first.
    void OnFrameClosing(bool closeBox = false);
    // An explicit write-back while the page stays open (before a command reads or replaces the whole image):
    // edits still being typed are corrected as leaving them would, the controls are saved into the image and
    // a change against the baseline sets the modified flag. Nothing happens while the main frame closes.
    void WriteBack();

    // Copies the image over the baseline copy again (after the codeplug was saved).
    void RefreshBaseline();
    bool DiffersFromBaseline() const;

    // Another page changed data this page shows; topic says what (0: everything). Reloads the controls by
    // default.
    virtual void RefreshFromImage(int topic);
    // The page (through its table rules) changed these areas: a page that keeps a cancel point puts them
    // back on Cancel too.
    void AreasChangedHere(const CAreaSet& areas);

    // Help: the page's help topic text to the help viewer. Close: the page's frame closes.
    void OnHelp();
    void CloseView();
    // The window frame that holds the page (the page scrolls inside it); null while it has none.
    QMdiSubWindow* Frame() const;

    // The control whose object name is the id.
    QWidget* Control(int id) const;
    template <class T>
    T* Ctrl(int id) const {
        return qobject_cast<T*>(Control(id));
    }

    // Connects a button to Help or to the close action.
    void BindHelpButton(int id = 1043);
    void BindCloseButton(int id);
    // For the constructor of a page whose Cancel undoes: the page keeps a Cancel point as it opens, and the
    // button puts back what the page and the table rules it ran changed since (where another page's changes
    // stand in the way, it says so and keeps them), then closes the page. While the button is shown, the
    // frame's close box is Cancel too.
    void BindCancelButton(int id);

    static constexpr int kHelpButton = 1043;

protected:
    virtual void InitControls() {}
    // The user closed the page's frame itself: Cancel where the page shows one that undoes, otherwise the
    // page closes with what it holds, as OK.
    virtual void OnCloseBox();
    virtual void LoadControls() {}
    virtual void SaveControls() {}

    // For the constructor of a page with a Cancel that undoes: the image as the page opens is the point
    // RevertToCancelPoint returns to.
    void KeepCancelPoint();
    // Puts back, as one step, what the page and the table rules it ran changed since it opened, reloads the
    // open pages that show it and this page's controls, and clears the data-modified flag again when the
    // codeplug is as it was then. False when another page's changes stand in the way: nothing is put back.
    bool RevertToCancelPoint();
    // Cancel: what it undoes put back (RevertForCancel), then the page closes.
    void OnCancel();
    // What Cancel undoes, put back (or, where another page's changes stand in the way, said so); the page
    // stays open. A page drops here what it keeps of an edit in progress.
    virtual void RevertForCancel();
    // Whether the page shows a Cancel that undoes.
    bool CancelShown() const;

private:
    void WipeBaseline();

    int m_nTitleText;
    int m_nHelpText;
    bool m_bInitialised = false;
    bool m_bActive = false;
    bool m_bClosingItself = false; // CloseView closes the frame
    int m_nCancelButton = 0;       // the Cancel that undoes, 0 for none
    std::vector<Range> m_ranges;
    std::vector<std::vector<unsigned char>> m_baseline;
    std::unique_ptr<CCancelPoint> m_pCancelPoint;
};

// Runs a correction of an edit's text whenever the edit loses the focus after the user worked in it (typed,
// pasted, clicked or pressed a key other than Tab, Return, Enter or Esc in it), before any other handler of
// the focus loss sees its text; an edit that only held the focus keeps its text.
void BindFocusLossCheck(QLineEdit* edit, std::function<void()> check);
// That check validating the edit against its spin control (CUfAppUi::ValidateEditBySpin).
void BindSpinValidation(QLineEdit* edit, CSubSpin* spin, int snapMode = 0);
// Runs those checks now for every edit of the page (or dialog) the user worked in (a write-back without a
// focus change: a value typed out of range is corrected, never stored as typed).
void ValidatePendingEdits(QWidget* page);
