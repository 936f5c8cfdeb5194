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
    // Asks the repeater for its information and shows the reply's fields. A reply that does not come, or
    // does not hold all the fields, clears the edits and is told.
    void QueryInfo();
    // Puts the comma-ended fields of an INFO reply into the edits; false, and nothing put, when the reply
    // does not hold them all.
    bool ApplyReply(const QByteArray& reply);

    static constexpr int kFieldCount = 7;

private:
    RepeaterLink* m_pLink;
    QLineEdit* m_pFields[kFieldCount] = {};
};
