#pragma once

#include <QDialog>

class QLabel;

// A message with one OK button; the caption is the program's version.
class CMsgDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMsgDlg(QWidget* parent = nullptr);

    QString m_strMessage; // set before the dialog runs

    int exec() override;

private:
    QLabel* m_pMessage = nullptr;
};
