#pragma once

#include <QDialog>

class QLineEdit;

// Asks for a radio's programming password (at most 8 characters, shown masked). The caller sets
// g_strPasswordPrompt and reads g_bPasswordAccepted and g_strPasswordInput afterwards.
class CPasInputDlg : public QDialog {
    Q_OBJECT
public:
    explicit CPasInputDlg(QWidget* parent = nullptr);

    void OnOK();
    void OnCancel();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    QLineEdit* m_pEdit = nullptr;
};
