#pragma once

#include <QWidget>

class CSpanEdit;

// The up and down arrows beside a span edit: each press asks the edit for one step.
class CSpanSpin : public QWidget {
    Q_OBJECT
public:
    explicit CSpanSpin(CSpanEdit* buddy, QWidget* parent = nullptr);

    // One arrow press: delta > 0 up, delta < 0 down.
    void OnDeltaPos(int delta);

private:
    CSpanEdit* m_pBuddy;
};
