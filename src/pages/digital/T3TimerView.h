#pragma once

#include "ui/FieldPage.h"

#include <QString>

#include <vector>

class CSpanEdit;

// The DMR Tier III trunking timers and constants, each labelled with its protocol name. Every number is a
// span edit with its own range and step; four timers also take "Infinity". Six parameters are never shown
// and keep their bytes. A value is stored when its edit changed, brought into its range; a stored value the
// user leaves alone stays as it is, and the bytes between the parameters are never touched.
class CT3TimerView : public CFieldPage {
    Q_OBJECT
public:
    // The edits of the parameter table in table order; each spin is its edit's id + 100.
    static constexpr int kFirstEdit = 2001;
    static constexpr int kSpin = 100;
    static constexpr int kCompFlag = 2050;

    CT3TimerView();

    // The edit of a parameter by its label.
    CSpanEdit* Edit(const QString& label) const;

protected:
    void PageRules(PageStep step) override;

private:
    void LoadFromImage();
    void SaveToImage();

    std::vector<QString> m_loaded; // each edit's text as loaded (or last saved)
};
