/*
 * Shows one text with an OK button. The constructor builds the window around an empty label, and
 * exec() copies m_strMessage into that label before the modal loop starts, so the caller sets the
 * text between the two.
 */
#include "app/MsgDlg.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "common/ShellGlobals.h"
#include "common/controls/UiHelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CMsgDlg::CMsgDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("467"));
    setWindowTitle(QLatin1String(kAppVersionText));
    UiHelpers::ApplyPageLook(this);

    m_pMessage = new QLabel(this);
    m_pMessage->setObjectName(QStringLiteral("1486"));
    m_pMessage->setWordWrap(true);
    auto* ok = new QPushButton(CBase::GetLangText(90056_txt), this);
    ok->setObjectName(QStringLiteral("1048"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // This button stays hidden and disabled, which leaves OK as the one button the user sees.
    auto* cancel = new QPushButton(this);
    cancel->setObjectName(QStringLiteral("1005"));
    cancel->setEnabled(false);
    cancel->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pMessage);
    layout->addLayout(buttons);
}

int CMsgDlg::exec() {
    // Copied once per run: changing m_strMessage while the dialog is open does not change the
    // label.
    m_pMessage->setText(m_strMessage);
    return QDialog::exec();
}
