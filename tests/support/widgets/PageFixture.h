#pragma once

#include <QAction>
#include <functional>

#include "QtPrinters.h"
#include "ScriptedPrompts.h"

#include "support/ReferenceWatch.h"
#include "support/TempProgramFolder.h"

#include <QList>
#include <QMainWindow>
#include <QString>
#include <QUrl>

#include <memory>

class CMachineData;
class CPageRegistry;
class QMdiArea;

// A small stand-in for the main frame: an MDI area and the page registry it owns.
class TestHostWindow : public QMainWindow {
public:
    TestHostWindow();
    ~TestHostWindow() override;
    QMdiArea* Area() const { return m_pArea; }
    CPageRegistry* Registry() const { return m_pRegistry; }

private:
    QMdiArea* m_pArea;
    CPageRegistry* m_pRegistry;
};

// What a page or dialog test needs: a temporary program folder (language file, marker files) as g_strAppDir,
// a fresh codeplug image behind g_pMachineData for a chosen model, cleared modified and closing flags,
// scripted prompts, a record of the addresses the desktop viewer would open, and a host window with the page
// registry. Everything is restored when the fixture ends.
class PageFixture {
public:
    explicit PageFixture(const QString& model = QStringLiteral("XR410"), bool chinese = false);
    ~PageFixture();
    PageFixture(const PageFixture&) = delete;
    PageFixture& operator=(const PageFixture&) = delete;

    TempProgramFolder& Folder() { return m_folder; }
    ScriptedPrompts& Prompts() { return m_prompts; }
    CMachineData& Image() { return *m_pImage; }
    uint8_t* Bytes();
    const QList<QUrl>& OpenedUrls() const { return m_urls; }

    // The host window, created and shown (and activated) on first use.
    TestHostWindow& Host();
    CPageRegistry& Registry();

    // Runs the events posted so far, deferred deletions included.
    static void ProcessEvents();

    // The end of the test: every page closes (writing back as it closes) and the reference check must find
    // no reference dangling that was whole as the first page opened (ReferenceWatch), so that a page that
    // writes around the table rules fails its test. Runs once; the destructor runs it when the test did not.
    void Finish();
    // The test leaves the references whose description holds `reference` dangling on purpose, for the reason
    // given; every other reference is still checked.
    void AllowDanglingReference(const QString& reference, const char* why) { m_watch.Allow(reference, why); }

private:
    TempProgramFolder m_folder;
    ScriptedPrompts m_prompts;
    std::unique_ptr<CMachineData> m_pImage;
    CMachineData* m_pSavedImage;
    QString m_savedModel;
    QList<QUrl> m_urls;
    std::unique_ptr<TestHostWindow> m_pHost;
    ReferenceWatch m_watch; // started as the first page opens
    bool m_bFinished = false;
};

// Finding controls by id, typing into them and moving the focus, as a user would.
namespace Ui {

QWidget* ById(QWidget* root, int id);
template <class T>
T* ById(QWidget* root, int id) {
    return qobject_cast<T*>(ById(root, id));
}

// Gives the widget the keyboard focus (its window is shown and activated first).
void Focus(QWidget* w);
// Types the text key by key into the widget (after focusing it).
void Type(QWidget* w, const QString& text);
// Takes the focus away from the widget (to another widget of its window, or by a focus-out event when the
// window has nothing else that takes the focus).
void FocusOut(QWidget* w);
// Opens the widget's context menu as a right-click does and, while it is shown, triggers the first enabled
// entry that choose accepts (none when choose accepts none) and closes it. Returns the captions of the
// menu's entries; empty when no menu opened.
QStringList ContextMenu(QWidget* w, const std::function<bool(QAction*)>& choose);
// Whether a context menu's entry is the edit menu's Paste (a choice for ContextMenu).
bool IsPaste(QAction* entry);

} // namespace Ui
