#pragma once

#include <QLineEdit>
#include <QString>

// A numeric edit that keeps its own range, step, display format and an optional special entry (a text such
// as "Infinity" that stands for a value outside the range). It shows whole numbers, or tenths with one
// decimal place; it takes digits only (and one "." for tenths). Leaving it after working in it, or pressing
// Enter or Escape after working in it, normalises the text: out of range to the nearest end, off the step
// grid down to it, an empty text to the special entry or the minimum; an edit that merely held the focus,
// Enter and Escape included, keeps its text. Steps from a spin wrap around the range, passing the special
// entry between the maximum and the minimum.
class CSpanEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CSpanEdit(QWidget* parent = nullptr);

    // Limits in the units the edit shows (tenths for a tenths edit); the typed text holds at most chars.
    void SetRange(int minimum, int maximum, int chars, int step, bool wrap);
    void SetSpecialValue(int value, const QString& text);
    // Shows a value: the special text when the special entry is in force and the value is the special
    // value, else "%d" (SetValue) or "%d.%d" of the tenths (SetTenthsValue).
    void SetValue(int value, bool specialEnabled);
    void SetTenthsValue(int value, bool specialEnabled);
    // direction 0 normalises the text, > 0 steps up, < 0 steps down; the result is shown and returned.
    int StepValue(int direction);
    int StepTenthsValue(int direction);
    // The one of the two that fits the display format.
    int Step(int direction);

    bool ShowsTenths() const { return m_nMode == 1; }
    int Minimum() const { return m_nMin; }
    int Maximum() const { return m_nMax; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void SetMode(int mode);
    double TypedNumber() const;

    int m_nMode = 0; // 0 whole numbers, 1 tenths
    int m_nMin = 0;
    int m_nMax = 0;
    int m_nStep = 1;
    int m_nSpecial = 0;
    QString m_strSpecial;
    bool m_bWrap = true;
    bool m_bSpecialEnabled = false;
    bool m_bTouched = false; // the user typed or clicked in the edit since it got the focus
};
