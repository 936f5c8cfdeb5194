/*
 * Appends a red, word-wrapping label to the page's layout as it stands at the call, so whatever
 * the page appends later comes below it.
 */
#include "pages/pdt/PanelOnlyNotice.h"

#include "common/Globals.h"
#include "ui/FieldPage.h"
#include "ui/PageForm.h"

#include <QLabel>
#include <QLayout>

namespace PanelOnlyNotice {

void Add(CPageForm& form) {
    CFieldPage* page = form.Page();
    auto* note = new QLabel(page);
    note->setObjectName(QString::number(kNotice));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("QLabel { color: #a00000; }"));
    page->layout()->addWidget(note);
    form.Caption(kNotice, 80961_txt);
}

} // namespace PanelOnlyNotice
