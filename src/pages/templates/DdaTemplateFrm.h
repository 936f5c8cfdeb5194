#pragma once

#include "ui/SettingsPage.h"

class CMSHFlexGrid;
class CSubEdit;
class QComboBox;

// The DDA templates a codeplug carries: a numbered list of up to ten template paths, Add and Del, and the
// choice of the current template. Every action changes the directory in the image at once; closing the view
// marks the codeplug modified when the number of templates or a template's head or length changed.
class CDdaTemplateFrm : public CSettingsPage {
    Q_OBJECT
public:
    static constexpr int kGrid = 1189;
    static constexpr int kAdd = 1053;
    static constexpr int kDel = 1007;
    static constexpr int kOk = 1066;
    static constexpr int kCurrentLabel = 3604;
    static constexpr int kCurrent = 3605;
    static constexpr int kPathView = 1047;

    explicit CDdaTemplateFrm(QWidget* parent = nullptr);

    CMSHFlexGrid* Grid() const { return m_pGrid; }

    void OnAdd();
    void OnDel();

protected:
    void InitControls() override;
    void LoadControls() override;

private:
    void Refresh();
    void FillCurrentList();
    void OnCurrentChosen(int index);
    void OnGridClick();

    CMSHFlexGrid* m_pGrid;
    CSubEdit* m_pPathView;
    QComboBox* m_pCurrent;
};
