/*
 * Builds the About box from an icon, a version label, a company label and a default button that
 * accepts the dialog. The company line comes from CompanyText, a static lookup that the
 * constructor runs once, so the marker files are looked at anew for each box.
 */
#include "app/AboutDlg.h"

#include "app/ProgramIcon.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/ShellGlobals.h"
#include "common/controls/UiHelpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("100"));
    setWindowTitle(CBase::GetLangText(14_txt));
    UiHelpers::ApplyPageLook(this);

    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("1941"));
    icon->setPixmap(ProgramIcon::Icon().pixmap(32, 32));
    auto* version = new QLabel(QStringLiteral("Vorl_") + QLatin1String(kAppVersionText), this);
    version->setObjectName(QStringLiteral("1761"));
    auto* company = new QLabel(CompanyText(), this);
    company->setObjectName(QStringLiteral("1762"));
    auto* ok = new QPushButton(CBase::GetLangText(90008_txt), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(version);
    texts->addWidget(company);
    auto* top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    top->addWidget(ok, 0, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

QString CAboutDlg::CompanyText() {
    struct Variant {
        const char* marker;
        int text; // 0: an empty line
    };
    // The order is the priority: with both Dusmere.txt and General.txt in the folder, the search
    // stops at Dusmere.txt and text 32 is shown.
    static constexpr Variant kVariants[] = {
        {"Kovra1.txt", 30_txt}, {"Dusmere.txt", 32_txt}, {"pelk.txt", 33_txt}, {"General.txt", 0}};
    for (const Variant& v : kVariants) {
        if (CBase::FileExists(g_strAppDir + u'/' + QLatin1String(v.marker))) {
            // A 0 ends the search with an empty line, so General.txt does not fall through to text
            // 15, which needs all four markers absent.
            return v.text ? CBase::GetLangText(v.text) : QString();
        }
    }
    return CBase::GetLangText(15_txt);
}
