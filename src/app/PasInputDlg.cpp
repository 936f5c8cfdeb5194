/*
 * Asks for a password and leaves the answer in two globals that outlive the dialog. The
 * constructor resets both, OnOK() fills them, and each way of cancelling ends in OnCancel(), which
 * clears the accepted flag. The caller sets the caption's global before constructing the dialog
 * and reads the results after it has closed.
 */
#include "app/PasInputDlg.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "common/ShellGlobals.h"
#include "common/controls/UiHelpers.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CPasInputDlg::CPasInputDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("352"));
    setWindowTitle(g_strPasswordPrompt);
    UiHelpers::ApplyPageLook(this);

    auto* label = new QLabel(CBase::GetLangText(1108_txt), this);
    label->setObjectName(QStringLiteral("1978"));
    m_pEdit = new QLineEdit(this);
    m_pEdit->setObjectName(QStringLiteral("1980"));
    m_pEdit->setEchoMode(QLineEdit::Password);
    m_pEdit->setMaxLength(8);
    auto* ok = new QPushButton(CBase::GetLangText(90000_txt), this);
    ok->setObjectName(QStringLiteral("1048"));
    // Neither button becomes the default by itself; keyPressEvent() handles Enter for the dialog.
    ok->setAutoDefault(false);
    auto* cancel = new QPushButton(CBase::GetLangText(90001_txt), this);
    cancel->setObjectName(QStringLiteral("1088"));
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &CPasInputDlg::OnOK);
    connect(cancel, &QPushButton::clicked, this, &CPasInputDlg::OnCancel);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_pEdit, 0, 1);
    layout->addWidget(ok, 1, 0);
    layout->addWidget(cancel, 1, 1);

    // Reset here so that an answer from an earlier dialog cannot be taken for this one's.
    g_strPasswordInput.clear();
    g_bPasswordAccepted = 0;
    m_pEdit->setFocus();
}

void CPasInputDlg::OnOK() {
    g_bPasswordAccepted = 1;
    g_strPasswordInput = m_pEdit->text();
    accept();
}

void CPasInputDlg::OnCancel() {
    g_bPasswordAccepted = 0;
    // The base class is named because a plain reject() would call the override below, which calls
    // OnCancel() again without end.
    QDialog::reject();
}

void CPasInputDlg::reject() {
    // The window's close box ends the dialog without a password.
    OnCancel();
}

void CPasInputDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept(); // Escape does not end the dialog
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        OnOK();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
