#pragma once

#include "platform/SafeWrite.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class CMachineData;
class CMainFrame;
class QTranslator;

// The application object: start-up (settings, codeplug image, main window, last file) and exit (settings
// written back, restart after a language switch).
class CVorlApp {
public:
    CVorlApp();
    ~CVorlApp();

    // Reads the settings of the program folder, loads the last file or the model's defaults and shows the
    // main window maximised; false when the program cannot start.
    bool InitInstance(const QString& programFolder);
    bool InitInstance();
    // After the main window has closed: closes it for good, writes the radio keys back and, after a
    // language switch, starts the program again. The exit code.
    int ExitInstance();

    CMainFrame* MainFrame() const { return m_pMainFrame.get(); }

    // Writes the radio keys (kind, model, sub-type, band and receive limits) to the settings file, for the
    // next start; the outcome of the first write that failed.
    static SafeWrite::Outcome WriteRadioKeys();

    // How the program is started again (tests record it instead).
    using ProcessStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
    static void SetProcessStarter(ProcessStarter starter);

private:
    void ReadRadioKeys();
    void LoadLastFile();
    static void BuildDefaults();

    std::unique_ptr<QTranslator> m_pQtTranslator; // Qt's own dialogs in the interface's language
    std::unique_ptr<CMachineData> m_pMachineData;
    std::unique_ptr<CMainFrame> m_pMainFrame;
    QString m_strStartupMessage; // why the last file was not loaded, or what its load changed: shown once
                                 // the window is up
};
