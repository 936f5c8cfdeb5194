#pragma once

#include "ui/RecordGridPage.h"

#include <cstdint>

class QCheckBox;
class QRadioButton;

// The privacy keys: the radio-wide encryption switch, the key length of new keys and a grid of up to 128
// keys (name, length, value in hexadecimal). Key values are shown masked unless "show keys" is ticked (never
// stored, off at every opening); the edit of a key shows its digits while that key is edited. Key values are
// drawn from the secure random source; when it fails, no key is made or lengthened. A deleted key leaves the
// digital channels that named it; switching encryption off stops every digital channel encrypting.
class CEncryptFrm : public CRecordGridPage {
    Q_OBJECT
public:
    enum Column : int { kName = 1, kLength, kKey, kNumber };
    enum : int { kEncryption = 1339, kFirstLengthChoice = 1345, kShowKeys = 1350 };

    CEncryptFrm();
    ~CEncryptFrm() override;

    void RefreshFromImage(int topic) override;

protected:
    QString CellText(int index, int column) const override;
    void FillCellList(int index, int column, QComboBox* list) const override;
    int CellItemData(int index, int column) const override;
    void CommitText(int index, int column, const QString& text) override;
    void CommitItem(int index, int column, int itemData) override;
    QString ClampCellText(int column, const QString& text) const override;
    bool MayAdd() override;
    CAreaSet InitNewRecord(int index) override;
    bool CanDelete() const override;
    CAreaSet RecordRemoved(int number) override;
    QString EditorText(int row, int column) const override;
    void LoadControls() override;

private:
    // The length type of new keys: the first length choice of the header that is set, else type 0.
    int ChosenLength() const;
    QString KeyText(int index) const;
    void LoadHeader();
    void EnableControls();
    void OnEncryptionClicked();
    void OnLengthChosen(int type);
    void OnShowKeysClicked();

    QCheckBox* m_pEncryption = nullptr;
    QCheckBox* m_pShowKeys = nullptr;
    QRadioButton* m_pLengths[5] = {};
    bool m_bShowKeys = false;
    uint8_t m_newValue[32] = {}; // the value drawn for the key being added
    int m_nNewLength = 0;
};
