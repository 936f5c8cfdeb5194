#pragma once

#include <QObject>

class CSubSpin;
class QLineEdit;

// What the user does to a box of a repeater view. Changed comes with each change the user makes to its text:
// a key typed, a paste or a cut, a step of its arrows or of the Up and Down keys. Finished comes once such a
// change is done: the box left, Return or Enter pressed in it, or an arrow step (a whole edit by itself).
// Text the view sets itself raises neither, and neither does passing through the box by Tab or a click into
// it: a box the user did not change is neither corrected nor stored.
class UserEdit : public QObject {
    Q_OBJECT
public:
    explicit UserEdit(QLineEdit* edit, CSubSpin* spin = nullptr);

    // Finishes a change still in progress now (a store asked for while the box has the focus).
    void Finish();

signals:
    void Changed();
    void Finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_pEdit;
    bool m_bPending = false;
};
