#pragma once

#include "repeater/views/RepeaterView.h"

class QLineEdit;

// The repeater's identity and software versions, asked from the connected repeater. It edits nothing.
class InfoView : public RepeaterView {
    Q_OBJECT
public:
    explicit InfoView(RepeaterLink* link, QWidget* parent = nullptr);

    QString Caption() const override;
    void Opened() override { QueryInfo(); }
    void Refresh() override { QueryInfo(); }
    // Asks the repeater for its information; a field the reply leaves empty keeps what its edit shows.
    void QueryInfo();
    // Puts the comma-ended fields of an INFO reply into the edits.
    void ApplyReply(const QByteArray& reply);

    static constexpr int kFieldCount = 7;

private:
    RepeaterLink* m_pLink;
    QLineEdit* m_pFields[kFieldCount] = {};
};
