#pragma once

#include "codeplug/KeyFunctions.h"
#include "ui/FieldPage.h"

#include <QString>

#include <array>
#include <vector>

class CRadioPicture;

// What the two button pages share: one list of key functions per key and press, the two long-press times,
// the default keyboard input and the radio picture. Which keys a page shows is fixed by the page; the hidden
// ones are loaded and saved alike, so their bytes pass through. A stored function that a key's list does not
// offer shows the "none" function and keeps its byte until the user chooses another.
class CKeySetButtonPage : public CFieldPage {
    Q_OBJECT
public:
    enum Ids {
        kLongPress = 1224,
        kLongPressSpin = 1222,
        kLongPressLabel = 1223,
        kEmergencyPress = 1226,
        kEmergencySpin = 1227,
        kEmergencyLabel = 1225,
        kDefaultInput = 1266,
        kDefaultInputLabel = 1289,
        kKeyGroup = 1909,
        kPicture = 1896,
        kTkShort = 1230,
        kTkLong = 1231,
    };
    // One key and press: its byte among the key functions, its list, its label and the label's text.
    struct Key {
        int byte;
        int combo;
        int label;
        int text;
    };
    static constexpr int kKeys = KeyFunctions::kLastKey - KeyFunctions::kFirstKey + 1;
    static const std::array<Key, kKeys> kKeyTable;

    KeyFunctions::ButtonPage Kind() const { return m_kind; }
    // The radio picture's file name for a model on this page; empty for none.
    static QString PictureName(KeyFunctions::ButtonPage page, const QString& model);
    CRadioPicture* Picture() const { return m_pPicture; }

protected:
    // shownKeys: the lists of the keys the page shows; tkTexts: the captions of the two TK labels.
    CKeySetButtonPage(KeyFunctions::ButtonPage kind, const std::vector<int>& shownKeys, int tkShortText,
                      int tkLongText);

    void PageRules(PageStep step) override;

private:
    void FillKeyFunctionCombo(const Key& key, const KeyFunctions::ListConditions& conditions);
    void ShowPicture();

    KeyFunctions::ButtonPage m_kind;
    std::vector<int> m_shown;
    CRadioPicture* m_pPicture = nullptr;
};
