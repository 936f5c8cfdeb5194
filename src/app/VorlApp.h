#pragma once

#include <memory>

class CMainFrame;

// The application object: start-up (program folder, language) and the main window's life.
class CVorlApp {
public:
    CVorlApp();
    ~CVorlApp();

    // Reads the settings and shows the main window; false when the program cannot start.
    bool InitInstance();
    CMainFrame* MainFrame() const { return m_pMainFrame.get(); }

private:
    std::unique_ptr<CMainFrame> m_pMainFrame;
};
