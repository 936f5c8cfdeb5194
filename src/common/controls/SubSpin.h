#pragma once

#include <QStringList>
#include <QWidget>

class QLineEdit;
class QToolButton;

// The up-down control beside a settings page's edit (its buddy). It carries what the edit may hold: a numeric
// range with a step (the decimals shown follow the step) or a list of value texts. The arrows step the
// buddy's text and wrap from one end to the other; the Up and Down keys in the buddy do the same.
class CSubSpin : public QWidget {
    Q_OBJECT
public:
    explicit CSubSpin(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* buddy);
    QLineEdit* GetBuddyEdit() const { return m_pBuddy; }

    // 0 when the numeric mode was set; -1 for step 0 (the spin turns to the list mode) or a bad range (the
    // previous range stays).
    int SetNumericRange(double minimum, double maximum, double step);
    int AddValue(const QString& text);
    QString GetValueText(int index) const;
    int SetValueText(const QString& text);
    void ClearValues();

    bool IsNumeric() const { return m_bNumeric; }
    double GetMin() const { return m_dMin; }
    double GetMax() const { return m_dMax; }
    double GetStep() const { return m_dStep; }
    int GetDecimals() const { return m_nDecimals; }
    double GetValueCount() const { return static_cast<double>(m_values.size()); }
    const QStringList& Values() const { return m_values; }

    // One arrow press: delta > 0 up, delta < 0 down.
    void OnDeltaPos(int delta);

    // Digits after the decimal point of a step as the spin shows it (trailing zeros not counted).
    static int DecimalsOfStep(double step);

signals:
    // An arrow press (or the Up or Down key in the buddy) has stepped the buddy's text.
    void Stepped();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_pBuddy = nullptr;
    QToolButton* m_pUp = nullptr;
    QToolButton* m_pDown = nullptr;
    int m_nCurrent = 0;
    bool m_bNumeric = false;
    double m_dMin = 0;
    double m_dMax = 0;
    double m_dStep = 0;
    int m_nScale = 1;
    int m_nDecimals = 0;
    QStringList m_values;
};
