#include "repeater/views/InfoView.h"

#include "common/Base.h"
#include "common/Globals.h"
#include "common/LangKeyTexts.h"
#include "common/controls/PromptService.h"
#include "repeater/RepeaterLines.h"
#include "repeater/RepeaterLink.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace {

// The edits (ids 3431..3437) and the keys of their captions, in the order of the reply's fields.
struct InfoField {
    int captionId;
    LangKey key; // none: the literal "MAC"
};
constexpr InfoField kInfoFields[InfoView::kFieldCount] = {{3439, "sn"_key},
                                                          {3440, "hardver"_key},
                                                          {3441, "linuxver"_key},
                                                          {3442, "armver"_key},
                                                          {3443, "dspver"_key},
                                                          {3444, "fpgaver"_key},
                                                          {3314, {}}};
constexpr int kFirstEdit = 3431;
constexpr int kFieldMax = 120;

} // namespace

InfoView::InfoView(RepeaterLink* link, QWidget* parent) : RepeaterView(1, parent), m_pLink(link) {
    auto* form = new QFormLayout(this);
    for (int n = 0; n < kFieldCount; ++n) {
        auto* label =
            new QLabel(kInfoFields[n].key ? LangText(kInfoFields[n].key) : QStringLiteral("MAC"), this);
        label->setObjectName(QString::number(kInfoFields[n].captionId));
        m_pFields[n] = new QLineEdit(this);
        m_pFields[n]->setObjectName(QString::number(kFirstEdit + n));
        m_pFields[n]->setReadOnly(true);
        m_pFields[n]->setMinimumWidth(240);
        form->addRow(label, m_pFields[n]);
    }
}

QString InfoView::Caption() const {
    return LangText("repinfo"_key);
}

void InfoView::QueryInfo() {
    if (!m_pLink || !m_pLink->IsConnected()) {
        Prompt::MessageBox(this, LangText("checkcon"_key));
        return;
    }
    // The window goes on painting while the repeater is asked; it may even be closed meanwhile.
    const QPointer<InfoView> alive(this);
    const std::optional<QByteArray> reply =
        m_pLink->Request(RepeaterLines::Query(QStringLiteral("INFO")), "INFO");
    if (!alive) {
        return;
    }
    if (reply && ApplyReply(*reply)) {
        return;
    }
    // What the edits show came from an earlier request: it is not this repeater's answer now.
    for (QLineEdit* field : m_pFields) {
        field->clear();
    }
    if (reply) {
        Prompt::MessageBox(this, LangText("badreply"_key) + QStringLiteral(" INFO"));
    } else if (!m_pLink->IsConnected()) {
        if (!m_pLink->ToldWhyDown()) { // the link told why it went down meanwhile
            Prompt::MessageBox(this, LangText("checkcon"_key));
        }
    } else {
        Prompt::MessageBox(this, CBase::GetLangText(98721_txt));
    }
}

bool InfoView::ApplyReply(const QByteArray& reply) {
    QList<QByteArray> fields;
    qsizetype from = 0;
    for (int n = 0; n < kFieldCount; ++n) {
        const qsizetype comma = reply.indexOf(',', from);
        if (comma < 0) {
            return false; // a field without its comma: the reply is not whole
        }
        fields.append(reply.mid(from, comma - from).left(kFieldMax));
        from = comma + 1;
    }
    for (int n = 0; n < kFieldCount; ++n) {
        m_pFields[n]->setText(QString::fromLocal8Bit(fields[n]));
    }
    return true;
}
