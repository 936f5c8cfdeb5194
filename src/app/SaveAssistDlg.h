#pragma once

#include <QDialog>

// Shown before a save to the current file: it ends itself at once, so that the active page loses and
// regains the focus (and writes its controls back) exactly as it does around the Save As dialog.
class CSaveAssistDlg : public QDialog {
    Q_OBJECT
public:
    explicit CSaveAssistDlg(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};
