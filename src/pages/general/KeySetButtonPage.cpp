/*
 * Builds the button page shared by portable and mobile radios, where the function of each key is
 * one byte of keyFunctions. The constructor makes and binds a combo for every row of kKeyTable,
 * but shows only those the derived page lists. At Init PageRules fills the combos under the
 * current conditions, locks the TK keys on mobiles and chooses the picture. The other steps need
 * no code here, since the values travel through the bindings.
 */
#include "pages/general/KeySetButtonPage.h"

#include "codeplug/areas/AlertsKeysMenu.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/ModelNames.h"
#include "common/UfApp.h"
#include "common/controls/RadioPicture.h"
#include "ui/PageForm.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include <algorithm>

using KeyFunctions::ButtonPage;

// Each row gives the byte in keyFunctions, the combo, its label and the label text. Bytes 2 to 31
// are keys; bytes 0 and 1 hold the press times and byte 32 the default input.
const std::array<CKeySetButtonPage::Key, CKeySetButtonPage::kKeys> CKeySetButtonPage::kKeyTable = {{
    {2, 1230, 1228, 1402_txt},  {3, 1231, 1229, 1403_txt},  {4, 1069, 1233, 1404_txt},
    {5, 1232, 1234, 1405_txt},  {6, 1235, 1236, 1406_txt},  {7, 1238, 1237, 1407_txt},
    {8, 1239, 1241, 1408_txt},  {9, 1240, 1242, 1409_txt},  {10, 1243, 1267, 1410_txt},
    {11, 1244, 1268, 1411_txt}, {12, 1245, 1269, 1412_txt}, {13, 1246, 1274, 1413_txt},
    {14, 1247, 1270, 1414_txt}, {15, 1248, 1275, 1415_txt}, {16, 1249, 1271, 1416_txt},
    {17, 1250, 1276, 1417_txt}, {18, 1251, 1272, 1418_txt}, {19, 1252, 1277, 1419_txt},
    {20, 1253, 1273, 1420_txt}, {21, 1254, 1278, 1421_txt}, {22, 1256, 1279, 1422_txt},
    {23, 1257, 1280, 1423_txt}, {24, 1258, 1281, 1424_txt}, {25, 1259, 1282, 1425_txt},
    {26, 1260, 1283, 1426_txt}, {27, 1261, 1284, 1427_txt}, {28, 1262, 1285, 1428_txt},
    {29, 1263, 1287, 1429_txt}, {30, 1264, 1286, 1430_txt}, {31, 1265, 1288, 1431_txt},
}};

namespace {

using K = KEY_SETTINGS_INFO;

// Steps from the start of the array to one byte in it; the width is set to 1 because the field
// itself covers the whole array.
FieldAt KeyByte(int byte) {
    const FieldAt functions = VORL_FIELD(K, keyFunctions);
    return FieldAt{functions.offset + static_cast<size_t>(byte), 1};
}

// A time of 0.5 .. 5.0 s in halves, stored as t x 2 - 1.
FieldRow PressTime(int byte) {
    FieldRow row = Bind::Number(KeyByte(byte), 0.5, 5.0, 0.5);
    // With these two values 0.5 s gives 0, 1.5 s gives 2 and 5.0 s gives 9.
    row.factor = 2;
    row.bias = -1;
    row.truncate = true;
    return row;
}

// The radio pictures by model; a model not named takes the last row.
struct PictureRow {
    QStringView model;
    const char* portable;
    const char* mobile;
};
// Searched from the top, so the row with no model must stay last. A null name means no picture;
// the rows with two nulls keep their models from falling through to the portable picture of the
// last row.
const PictureRow kPictures[] = {
    {models::kXR410, "Vorl410.jpg", "Vorl410.jpg"},
    {models::kXR420, "Vorl410.jpg", "Vorl410.jpg"},
    {models::kVKP2160, "halvic.jpg", "halvic.jpg"},
    {models::kVLP2160, "halvic1.jpg", "halvic1.jpg"},
    {models::kXR620, "XR620.jpg", nullptr},
    {models::kVKM2160, nullptr, "halvic2.jpg"},
    {models::kVLM2160, nullptr, "halvic2.jpg"},
    {models::kXM530, nullptr, nullptr},
    {models::kYM520, nullptr, nullptr},
    {models::kXM530H, nullptr, nullptr},
    {models::kYM520H, nullptr, nullptr},
    {models::kXM560, nullptr, nullptr},
    {models::kNB305D, nullptr, nullptr},
    {{}, "Vorl410.jpg", nullptr},
};

} // namespace

QString CKeySetButtonPage::PictureName(ButtonPage page, const QString& model) {
    for (const PictureRow& row : kPictures) {
        if (row.model.isEmpty() || row.model == model) {
            const char* name = page == ButtonPage::Portable ? row.portable : row.mobile;
            return name ? QString::fromLatin1(name) : QString();
        }
    }
    return {};
}

CKeySetButtonPage::CKeySetButtonPage(ButtonPage kind, const std::vector<int>& shownKeys, int tkShortText,
                                     int tkLongText)
    : CFieldPage(1500_txt, 92018_txt, {KEY_SETTINGS}), m_kind(kind), m_shown(shownKeys) {
    const QString digits = QStringLiteral("0123456789.");
    CPageForm form(this);
    QGroupBox* group = form.Group(kKeyGroup, 1500_txt);
    form.SpinEdit(kLongPress, kLongPressSpin, kLongPressLabel, 1400_txt, PressTime(0)).Chars(digits, 3);
    form.SpinEdit(kEmergencyPress, kEmergencySpin, kEmergencyLabel, 1401_txt, PressTime(1)).Chars(digits, 3);
    for (const Key& key : kKeyTable) {
        const bool shown = std::ranges::find(m_shown, key.combo) != m_shown.end();
        // The two TK labels come from the derived page; the other keys use the table.
        const int text = key.combo == kTkShort ? tkShortText : key.combo == kTkLong ? tkLongText : key.text;
        // Keys that are not shown are still bound to their bytes.
        form.Hidden(!shown);
        form.Combo(key.combo, key.label, text, Bind::ItemRef(KeyByte(key.byte)));
    }
    form.Hidden(true);
    form.Combo(kDefaultInput, kDefaultInputLabel, 1432_txt, Bind::ItemRef(VORL_FIELD(K, keyFunctions[32])));
    form.Hidden(false);
    form.Buttons();

    m_pPicture = new CRadioPicture(this);
    m_pPicture->setObjectName(QString::number(kPicture));
    m_pPicture->SetBlackFrame();
    // Both branches need the page's QVBoxLayout, which must exist by now; the cast gives null for
    // another kind of layout.
    auto* main = qobject_cast<QVBoxLayout*>(layout());
    if (kind == ButtonPage::Portable) {
        // The picture stands to the right of the keys.
        m_pPicture->StandRightOf(main, group);
        m_pPicture->setFixedSize(224, 445);
    } else {
        // The picture stands below the keys.
        main->insertWidget(main->indexOf(group) + 1, m_pPicture, 0, Qt::AlignLeft);
        m_pPicture->setFixedSize(582, 198);
    }
}

void CKeySetButtonPage::FillKeyFunctionCombo(const Key& key, const KeyFunctions::ListConditions& conditions) {
    auto* combo = Ctrl<QComboBox>(key.combo);
    combo->clear();
    // The function code goes into the item data, which the binding refers to, so the order of the
    // list is free.
    for (int code : KeyFunctions::KeyCodes(m_kind, key.byte, conditions)) {
        combo->addItem(CUfApp::GetLangText(KeyFunctions::TextOf(code)), code);
    }
    // The lists the user sees read alphabetically; the hidden ones stay in code order.
    if (std::ranges::find(m_shown, key.combo) != m_shown.end()) {
        // Sorting moves each code along with its text.
        combo->model()->sort(0);
    }
}

void CKeySetButtonPage::ShowPicture() {
    const QString name = PictureName(m_kind, g_strRadioModel);
    // The mere presence of OEM.txt in the program folder hides the picture, whatever the model.
    if (name.isEmpty() || CBase::FileExists(g_strAppDir + QStringLiteral("/OEM.txt"))) {
        m_pPicture->hide();
        return;
    }
    m_pPicture->Load(CRadioPicture::PicturePath(name));
}

void CKeySetButtonPage::PageRules(PageStep step) {
    switch (step) {
    case PageStep::Init: {
        // Taken once, so that all keys are filled under the same conditions.
        const KeyFunctions::ListConditions conditions = KeyFunctions::CurrentConditions();
        for (size_t k = 0; k < kKeyTable.size(); ++k) {
            FillKeyFunctionCombo(kKeyTable[k], conditions);
        }
        // The TK lists are filled all the same, so the fixed functions can be read.
        if (m_kind == ButtonPage::Mobile) {
            Ctrl<QComboBox>(kTkShort)->setEnabled(false);
            Ctrl<QComboBox>(kTkLong)->setEnabled(false);
        }
        auto* input = Ctrl<QComboBox>(kDefaultInput);
        input->clear();
        // The position in this array becomes the item data, 0 to 4, so reordering the texts would
        // change what a stored value means.
        const int texts[] = {1437_txt, 1503_txt, 1504_txt, 1502_txt, 1505_txt};
        for (int i = 0; i < 5; ++i) {
            input->addItem(CUfApp::GetLangText(texts[i]), i);
        }
        ShowPicture();
        break;
    }
    case PageStep::Loaded:
    case PageStep::Saving:
    case PageStep::Saved:
        break;
    }
}
