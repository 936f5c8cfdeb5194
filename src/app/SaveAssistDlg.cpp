/*
 * Closes the dialog with Accepted from a zero-delay timer, after the show event has returned.
 */
#include "app/SaveAssistDlg.h"

#include <QTimer>

CSaveAssistDlg::CSaveAssistDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("344"));
}

void CSaveAssistDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QTimer::singleShot(0, this, &QDialog::accept);
}
