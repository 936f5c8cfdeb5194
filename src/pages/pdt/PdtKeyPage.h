#pragma once

#include "ui/FieldPage.h"

#include <QString>

#include <vector>

class CRadioPicture;

// What the portable and the mobile PDT key pages share: the long-press time (100..6300 ms in steps of 100,
// wrapping at the ends), one function list per key and press, and the radio picture. Every list holds the
// same key functions, item data = function code; code 18 is never offered, and a stored code the list does
// not hold shows and stores the first function (code 0). The portable page edits three keys, the mobile page
// five; the bytes of the keys a page does not edit pass through.
class CPdtKeyPage : public CFieldPage {
    Q_OBJECT
public:
    enum class Kind { Portable, Mobile };

    static constexpr int kGroup = 1913;
    static constexpr int kLongPress = 2021;
    static constexpr int kLongPressSpin = 2022;
    static constexpr int kLongPressLabel = 2020;
    static constexpr int kPicture = 1896;
    static constexpr int kClose = 1148;
    // The function lists in byte order (+1 TK short .. +10 SK4 long) and their labels.
    static constexpr int kCombos[10] = {2024, 2016, 1069, 2017, 2018, 2019, 1070, 2030, 2031, 2032};
    static constexpr int kLabels[10] = {2023, 2025, 2026, 2027, 2028, 2029, 2033, 2034, 2035, 2036};

    // The function codes of every list, in list order.
    static std::vector<int> FunctionCodes();
    // The picture file name a page shows for a model; empty for none.
    static QString PictureName(Kind kind, const QString& model);

    CRadioPicture* Picture() const { return m_pPicture; }

protected:
    CPdtKeyPage(Kind kind, const std::vector<int>& labelTexts);
    void PageRules(PageStep step) override;

private:
    Kind m_kind;
    int m_nKeys;
    CRadioPicture* m_pPicture = nullptr;
};
