/*
 * Lets the user pick kind, model, sub-type and band, then resets the image to defaults for that
 * choice. The lists depend on each other: the kind fills the models, the model fills the sub-types
 * and bands, and the custom band opens a group of extra fields. The record m_info is filled when
 * the dialog opens and only read afterwards. Marker files in the program folder change which names
 * and choices appear, so model names are translated both ways, by DisplayName on opening and by
 * OnOk at the end. OnOk validates, asks, closes the pages and applies the choice, in that order.
 */
#include "link/dialogs/RadioModelDlg.h"
#include "codeplug/ModelTraits.h"
#include "common/controls/UfAppUi.h"

#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/ModelChoice.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/LangKeyTexts.h"
#include "common/ShellGlobals.h"
#include "common/UfApp.h"
#include "common/controls/PromptService.h"
#include "common/controls/SubEdit.h"
#include "link/dialogs/LinkDialogServices.h"
#include "repeater/RepeaterFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>
#include <initializer_list>

namespace {

// Byte offsets into m_info, which has the layout of the RADIO_INFO record. The band edges are
// 16-bit whole MHz, the intermediate frequency is 32-bit Hz, and the other fields are single
// bytes.
constexpr size_t kInfoBandLow = 34;
constexpr size_t kInfoBandHigh = 36;
constexpr size_t kInfoBandNo = 38;
constexpr size_t kInfoSubTypeLow = 39;
constexpr size_t kInfoKind = 109;
constexpr size_t kInfoIfHz = 256;
constexpr size_t kInfoIfConversion = 260;
constexpr size_t kInfoDoubling = 261;
constexpr size_t kInfoPolarity = 262;
constexpr int kCustomBand = ModelChoice::kCustomBand;

// Looks at the disk on each call and keeps no result, so a marker file added or removed while the
// dialog is open takes effect at the next list that is filled.
bool Marker(const char* name) {
    return CBase::FileExists(g_strAppDir + u'/' + QLatin1String(name));
}

bool OneOf(const QString& model, std::initializer_list<QStringView> names) {
    for (QStringView name : names) {
        if (model == name) {
            return true;
        }
    }
    return false;
}

bool Is350Model(const QString& model) {
    return ModelHas(model, ModelRule::Band350To400);
}

QString KeyText(LangKey key) {
    QString text;
    LangLookup(key, &text);
    return text;
}

QLabel* Label(QWidget* parent, int id, int text) {
    auto* label = new QLabel(CBase::GetLangText(text), parent);
    label->setObjectName(QString::number(id));
    return label;
}

// Low byte first: the bytes 0x88 0x00 give 136.
uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Each byte is widened to unsigned before its shift; a top byte of 0x80 or more, shifted as a
// plain int, would run into the sign bit. The bytes 50 5B AC 02 (hex) give 44850000.
uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A band edge as the record's 16-bit whole MHz: cut to whole MHz, held within the field.
uint16_t WholeMhz(double mhz) {
    // Written as a negated test so that NaN gives 0 as well, along with zero and negative values.
    if (!(mhz > 0)) {
        return 0;
    }
    // Converting a double that the integer type cannot hold is undefined in C++, so large values
    // are held at 0xFFFF before the cast. 173.9 becomes 173.
    return mhz >= 65535.0 ? uint16_t{0xFFFF} : static_cast<uint16_t>(mhz);
}

// Gives -1 when nothing is selected, which keeps that case apart from an item whose data is 0.
int ItemData(const QComboBox* combo) {
    return combo->currentIndex() < 0 ? -1 : combo->currentData().toInt();
}

} // namespace

// Returns 0 for input it cannot convert, and CustomBandFault takes that 0 as a fault. Both range
// tests are negated comparisons, so NaN, which fails them, is turned away too.
uint32_t CRadioModelDlg::IfHzFromMhz(double mhz) {
    // Not a positive number, or beyond what the 32-bit field holds: no conversion happens at all.
    if (!(mhz > 0) || !(mhz * 1000000.0 < 4294967296.0)) {
        return 0;
    }
    // Whole Hz first (the typed text is exact to the Hz), then half up to a multiple of 10 Hz.
    const auto hz = static_cast<uint64_t>(std::floor(mhz * 1000000.0 + 1e-3));
    // 44.850006 MHz is 44850006 Hz; adding 5 gives 44850011, and dividing and multiplying by 10
    // gives 44850010. An input of 4 Hz rounds down to 0 and so counts as not convertible.
    const uint64_t rounded = (hz + 5) / 10 * 10;
    // Rounding up can pass the 32-bit limit: 4294967295 Hz becomes 4294967300. Hence the 64-bit
    // arithmetic and this last test.
    return rounded > UINT32_MAX ? 0 : static_cast<uint32_t>(rounded);
}

// Returns the number of the message to show, or 0 when the values can be used. The edges are
// tested first, so only one fault is reported at a time. Equal edges are refused: 400 to 400 gives
// 80940. The field validators let through 0 and numbers up to 99999, so the limits of the 16-bit
// fields have to be enforced here.
int CRadioModelDlg::CustomBandFault(double low, double high, double ifMhz) {
    const auto edgeFits = [](double mhz) { return mhz >= 1 && mhz <= 65535; };
    if (!edgeFits(low) || !edgeFits(high) || !(low < high)) {
        return 80940_txt;
    }
    if (IfHzFromMhz(ifMhz) == 0) {
        return 80941_txt;
    }
    return 0;
}

CRadioModelDlg::CRadioModelDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("191"));
    auto combo = [this](int id) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::number(id));
        // The lists are filled again with each choice: each box stays as wide as its longest item.
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        return box;
    };
    m_pKind = combo(1331);
    m_pModel = combo(1328);
    m_pSubType = combo(1329);
    m_pBand = combo(1330);
    auto* form = new QFormLayout;
    form->addRow(Label(this, 1029, 649_txt), m_pKind);
    form->addRow(Label(this, 1017, 601_txt), m_pModel);
    form->addRow(Label(this, 1018, 602_txt), m_pSubType);
    form->addRow(Label(this, 1019, 603_txt), m_pBand);

    m_pLower = new QGroupBox(this);
    m_pLower->setObjectName(QStringLiteral("1650"));
    m_pLow = new QLineEdit(m_pLower);
    m_pLow->setObjectName(QStringLiteral("1648"));
    m_pLow->setValidator(new QIntValidator(0, 99999, m_pLow));
    m_pHigh = new QLineEdit(m_pLower);
    m_pHigh->setObjectName(QStringLiteral("1649"));
    m_pHigh->setValidator(new QIntValidator(0, 99999, m_pHigh));
    auto* dash = new QLabel(QStringLiteral("____"), m_pLower);
    dash->setObjectName(QStringLiteral("1653"));
    m_pIf = new CSubEdit(m_pLower);
    m_pIf->setObjectName(QStringLiteral("1652"));
    m_pDoubling = new QCheckBox(CBase::GetLangText(636_txt), m_pLower);
    m_pDoubling->setObjectName(QStringLiteral("1645"));
    m_pConversion = new QComboBox(m_pLower);
    m_pConversion->setObjectName(QStringLiteral("1643"));
    m_pPolarity = new QComboBox(m_pLower);
    m_pPolarity->setObjectName(QStringLiteral("1644"));
    auto* edges = new QHBoxLayout;
    edges->addWidget(m_pLow);
    edges->addWidget(dash);
    edges->addWidget(m_pHigh);
    auto* lower = new QFormLayout(m_pLower);
    lower->addRow(Label(m_pLower, 1647, 621_txt), edges);
    lower->addRow(Label(m_pLower, 1651, 620_txt), m_pIf);
    lower->addRow(m_pDoubling);
    lower->addRow(Label(m_pLower, 1020, 612_txt), m_pConversion);
    lower->addRow(Label(m_pLower, 1040, 616_txt), m_pPolarity);

    auto* ok = new QPushButton(CBase::GetLangText(90000_txt), this);
    ok->setObjectName(QStringLiteral("1066"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(CBase::GetLangText(90001_txt), this);
    cancel->setObjectName(QStringLiteral("1005"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_pLower);
    layout->addLayout(buttons);
    // Ties the dialog to its layout's size hint, so it grows and shrinks as UpdateLayout shows or
    // hides the lower group, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok, &QPushButton::clicked, this, &CRadioModelDlg::OnOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Opening.
    CUfAppUi::ApplyUiFont(this);
    FillKindList();
    // LoadFromCurrent selects a sub-type but does not fill that list, so the list for the current
    // model has to be in place before it runs.
    if (CurrentModelHas(ModelRule::DigitalRadio)) {
        FillDigitalSubTypes();
    } else {
        FillAnalogSubTypes();
    }
    m_pConversion->addItem(CBase::GetLangText(614_txt), 0);
    m_pConversion->addItem(CBase::GetLangText(613_txt), 1);
    m_pPolarity->addItem(CBase::GetLangText(638_txt), 0);
    m_pPolarity->addItem(CBase::GetLangText(639_txt), 1);
    setWindowTitle(CBase::GetLangText(1673_txt));
    // The decimal sign must be the locale's, because ShowBandFields writes the number with it and
    // OnOk reads the text back through QLocale.
    m_pIf->SetAllowedChars(QStringLiteral("0123456789") + QLocale().decimalPoint(), true);

    // For kind 2 the record is put together from the program's globals instead of being copied
    // from the image. Bytes not set here stay 0, among them the intermediate frequency and its
    // options.
    if (g_nRadioKind == 2) {
        m_info.fill(0);
        m_info[kInfoKind] = 2;
        m_info[kInfoSubTypeLow] = static_cast<uint8_t>(g_nSubTypeLow);
        const QString name = KeyText(g_nSubTypeLow == 0 ? "hv330"_key : "hv530"_key);
        // Each character takes two bytes, low byte first, so "A" is stored as 0x41 0x00. The limit
        // of 16 characters ends the name at byte 32, short of the band edges at 34.
        for (int i = 0; i < name.size() && i < 16; ++i) {
            m_info[static_cast<size_t>(2 * i)] = static_cast<uint8_t>(name[i].unicode() & 0xFF);
            m_info[static_cast<size_t>(2 * i + 1)] = static_cast<uint8_t>(name[i].unicode() >> 8);
        }
        const uint16_t low = WholeMhz(g_dMinRxFreq);
        const uint16_t high = WholeMhz(g_dMaxRxFreq);
        std::memcpy(&m_info[kInfoBandLow], &low, 2);
        std::memcpy(&m_info[kInfoBandHigh], &high, 2);
        m_info[kInfoBandNo] = static_cast<uint8_t>(g_nFreqNo);
    } else {
        std::memcpy(m_info.data(), g_pMachineData->Area(RADIO_INFO), m_info.size());
    }
    LoadFromCurrent();
    UpdateLayout();

    // The signal activated comes only from a user's choice, not from setCurrentIndex. Filling the
    // lists from code therefore triggers none of these handlers, and code that needs their effect
    // calls them directly.
    connect(m_pKind, &QComboBox::activated, this, &CRadioModelDlg::OnSelchangeKind);
    connect(m_pModel, &QComboBox::activated, this, &CRadioModelDlg::OnSelchangeModel);
    connect(m_pBand, &QComboBox::activated, this, &CRadioModelDlg::OnSelchangeBand);
}

void CRadioModelDlg::FillKindList() {
    CUfAppUi::FillComboFromLangText(m_pKind, 648_txt);
    if (Marker("Kovra1.txt") || Marker("pelk.txt")) {
        CUfAppUi::DeleteComboItemByData(m_pKind, 2);
    }
    // The first marker wins over the second, the same precedence as in BandModel, DisplayName and
    // OnOk.
    if (!Marker("Kovra1.txt") && Marker("Dusmere.txt")) {
        m_pKind->setEnabled(false);
    }
}

void CRadioModelDlg::FillDigitalSubTypes() {
    m_pSubType->clear();
    static const int kData[] = {0, 1, 2, 3, 4, 16, 17, 18, 19, 20};
    const bool pelk = Marker("pelk.txt");
    for (int i = 0; i < 10; ++i) {
        // The text number follows the position in the whole table, not among the kept entries:
        // data 18 stands at index 7 and so takes text 669. Removing an unused value from the table
        // would shift the texts of those after it.
        const int data = kData[i];
        const bool kept =
            pelk ? (data == 2 || data == 4) : (data == 2 || data == 4 || data == 18 || data == 20);
        if (kept) {
            m_pSubType->addItem(CBase::GetLangText(662 + i), data);
        }
    }
}

void CRadioModelDlg::FillAnalogSubTypes() {
    CUfAppUi::FillComboFromLangText(m_pSubType, 647_txt);
    for (int data : {3, 1, 0}) {
        CUfAppUi::DeleteComboItemByData(m_pSubType, data);
    }
}

// Selects the first model, or nothing when no kind is selected and the list stays empty. The
// callers rely on that selection, because the band list is chosen by the model's text.
void CRadioModelDlg::FillModelList() {
    m_pModel->clear();
    // Enabled again on each call, since a previous choice of kind 2 leaves the sub-type list
    // disabled.
    m_pSubType->setEnabled(true);
    const int kind = ItemData(m_pKind);
    QStringList models;
    if (kind == 0) {
        if (Marker("Kovra1.txt")) {
            models = {QStringLiteral("NE305"), QStringLiteral("NF304")};
        } else if (Marker("pelk.txt")) {
            models = {QStringLiteral("BKS312")};
        } else {
            for (const ModelTraits& row : AllModelTraits()) {
                if (row.Has(ModelRule::CodeplugPortable)) {
                    models << row.name.toString();
                }
            }
        }
    } else if (kind == 1) {
        if (Marker("Kovra1.txt")) {
            models = {QStringLiteral("XM210")};
        } else if (Marker("Dusmere.txt")) {
            models = {QStringLiteral("LC-300-K5")};
        } else if (Marker("pelk.txt")) {
            models = {QStringLiteral("BKS315")};
        } else {
            models = {QStringLiteral("XM530L"), models::kXM530H.toString(), QStringLiteral("YM520L"),
                      models::kYM520H.toString(), models::kXM560.toString()};
        }
    } else if (kind == 2) {
        // The order of these two matters: LoadFromCurrent uses g_nSubTypeLow as the index into
        // them, and OnOk hands the index on as repeaterModel.
        models = {KeyText("hv330"_key), KeyText("wk530"_key)};
        m_pSubType->setEnabled(false);
    }
    m_pModel->addItems(models);
    m_pModel->setCurrentIndex(models.isEmpty() ? -1 : 0);
}

// Turns a name from the model list into the model whose band rule applies, because under a marker
// file the shown names are not the ones the rules know. Without a marker the text is used as it
// stands.
QString CRadioModelDlg::BandModel(const QString& text) const {
    if (Marker("Kovra1.txt")) {
        return text == QLatin1String("NF304")   ? models::kXR420.toString()
               : text == QLatin1String("XM210") ? models::kXM530.toString()
                                                : models::kXR410.toString();
    }
    if (Marker("Dusmere.txt")) {
        return models::kXM560.toString();
    }
    if (Marker("pelk.txt")) {
        return text == QLatin1String("BKS315") ? models::kXM530.toString() : models::kXR410.toString();
    }
    return text;
}

// Adds the five bands and then removes those the model cannot have: a 350 MHz model keeps only
// item 3, the others keep 0, 1 and 2. The marker FreqRange.txt keeps all five, the custom band
// included. The selection left here is a default, 3 or 1, that LoadFromCurrent replaces with the
// stored band.
void CRadioModelDlg::FillBandList() {
    const QString model = BandModel(m_pModel->currentText());
    m_pBand->clear();
    m_pBand->addItem(QStringLiteral("136 - 174 MHz"), 0);
    m_pBand->addItem(QStringLiteral("400 - 470 MHz"), 1);
    m_pBand->addItem(QStringLiteral("450 - 520 MHz"), 2);
    m_pBand->addItem(
        model == models::kNB305D ? QStringLiteral("350 - 370 MHz") : QStringLiteral("350 - 400 MHz"), 3);
    m_pBand->addItem(CBase::GetLangText(611_txt), kCustomBand);
    const bool band350 = Is350Model(model);
    if (!Marker("FreqRange.txt")) {
        if (band350) {
            for (int data : {0, 1, 2, kCustomBand}) {
                CUfAppUi::DeleteComboItemByData(m_pBand, data);
            }
        } else {
            CUfAppUi::DeleteComboItemByData(m_pBand, kCustomBand);
            CUfAppUi::DeleteComboItemByData(m_pBand, 3);
        }
    }
    CUfAppUi::SetComboByItemData(m_pBand, band350 ? 3 : 1);
}

// The model list comes first, since the sub-types and bands are worked out from the model it
// selects.
void CRadioModelDlg::OnSelchangeKind() {
    FillModelList();
    OnSelchangeModel();
    FillBandList();
    ShowBandFields();
    UpdateLayout();
}

// Replaces the sub-types and bands with those of the selected model, so an earlier choice in
// either list is lost and a default takes its place.
void CRadioModelDlg::OnSelchangeModel() {
    const QString model = m_pModel->currentText();
    FillBandList();
    if (OneOf(model, {models::kXR420, models::kXR620, models::kXR410, u"NF304", models::kNB305D,
                      models::kXM560, u"XM530L", models::kXM530H})) {
        FillDigitalSubTypes();
        // These three models start at the first sub-type, whose data is 2; the other models of the
        // group start at data 18.
        const bool first = OneOf(model, {models::kXR410, u"XM530L", models::kXM530H});
        if (first) {
            m_pSubType->setCurrentIndex(0);
        } else {
            CUfAppUi::SetComboByItemData(m_pSubType, 18);
        }
    } else {
        FillAnalogSubTypes();
        m_pSubType->setCurrentIndex(m_pSubType->count() > 0 ? 0 : -1);
    }
    ShowBandFields();
    UpdateLayout();
}

// ShowBandFields fills the custom fields from m_info again, so numbers typed before a change of
// band are replaced by the stored ones.
void CRadioModelDlg::OnSelchangeBand() {
    ShowBandFields();
    UpdateLayout();
}

// The reverse of the translation in OnOk: from the stored model name to the one FillModelList
// offers under the same marker. An empty result means that the list has no entry for the model,
// and the caller then selects nothing. A pair changed here must be changed in FillModelList,
// BandModel and OnOk too.
QString CRadioModelDlg::DisplayName(const QString& model) const {
    if (Marker("Kovra1.txt")) {
        if (model == models::kXR410) {
            return QStringLiteral("NE305");
        }
        if (model == models::kXR420) {
            return QStringLiteral("NF304");
        }
        return model == models::kXM530 || model == models::kYM520 ? QStringLiteral("XM210") : QString();
    }
    if (Marker("Dusmere.txt")) {
        return model == models::kXM560 ? QStringLiteral("LC-300-K5") : QString();
    }
    if (Marker("pelk.txt")) {
        if (model == models::kXR410) {
            return QStringLiteral("BKS312");
        }
        return model == models::kXM530 ? QStringLiteral("BKS315") : QString();
    }
    if (model == models::kXM530) {
        return QStringLiteral("XM530L");
    }
    if (model == models::kYM520) {
        return QStringLiteral("YM520L");
    }
    return model;
}

// Selects in the lists what m_info and the globals hold. The order counts: the kind decides the
// models, and the model has to be selected before FillBandList, which reads its text.
void CRadioModelDlg::LoadFromCurrent() {
    CUfAppUi::SetComboByItemData(m_pKind, m_info[kInfoKind]);
    // The selection is read back because the stored kind may have no item, for instance kind 2
    // after FillKindList removed it. Nothing is selected then, and the model list stays empty.
    if (ItemData(m_pKind) != m_info[kInfoKind]) {
        m_pKind->setCurrentIndex(-1);
    }
    FillModelList();
    if (m_info[kInfoKind] == 2) {
        m_pModel->setCurrentIndex(g_nSubTypeLow < m_pModel->count() ? g_nSubTypeLow : -1);
    } else {
        // The name takes the first 32 bytes of the record, 16 two-byte characters.
        const QString name = DisplayName(CBase::CodesToString(m_info.data(), 32));
        m_pModel->setCurrentIndex(name.isEmpty() ? -1 : m_pModel->findText(name, Qt::MatchExactly));
    }
    FillBandList();
    CUfAppUi::SetComboByItemData(m_pSubType, g_bySubType);
    const int band = m_info[kInfoBandNo];
    // findData gives -1 for a band that the list does not offer, and setCurrentIndex then clears
    // the default that FillBandList left.
    const int found = m_pBand->findData(band);
    m_pBand->setCurrentIndex(found);
    ModelChoice::ApplyBandNumber(band, m_info[kInfoSubTypeLow]);
    ShowBandFields();
}

void CRadioModelDlg::ShowBandFields() {
    m_pLow->setText(QString::number(Get16(&m_info[kInfoBandLow])));
    m_pHigh->setText(QString::number(Get16(&m_info[kInfoBandHigh])));
    // Six decimals show the value exactly to the Hz: 44850000 becomes 44.850000. The format writes
    // a point, which is then replaced by the locale's sign so that OnOk can read the text.
    m_pIf->setText(QString::asprintf("%f", Get32(&m_info[kInfoIfHz]) / 1000000.0)
                       .replace(u'.', QLocale().decimalPoint()));
    // Only 0 and 1 have an item; another byte, such as 0xFF, leaves the list without a selection.
    m_pConversion->setCurrentIndex(m_info[kInfoIfConversion] < 2 ? m_info[kInfoIfConversion] : -1);
    m_pDoubling->setChecked(m_info[kInfoDoubling] != 0);
    m_pPolarity->setCurrentIndex(m_info[kInfoPolarity] < 2 ? m_info[kInfoPolarity] : -1);
}

void CRadioModelDlg::UpdateLayout() {
    // The custom band is recognised by its text, the same language text 611 that FillBandList gave
    // the item. With no band selected the lower group stays hidden.
    const bool wanted = m_pBand->currentIndex() >= 0 && m_pBand->currentText() == CBase::GetLangText(611_txt);
    // Leaves early when nothing changes, because the handlers of all three lists come through
    // here.
    if (wanted == m_bExpanded) {
        return;
    }
    m_bExpanded = wanted;
    m_pLower->setVisible(wanted);
    adjustSize();
}

// Both ways of leaving without a change, the same choice or a No to the question, end in reject()
// before anything is closed or reset. From the call of closeAllPages on there is no way back.
void CRadioModelDlg::OnOk() {
    const int subType = ItemData(m_pSubType);
    const int band = ItemData(m_pBand);
    const int kind = ItemData(m_pKind);
    QString model = m_pModel->currentIndex() >= 0 ? m_pModel->currentText() : QString();

    // Translates the shown name back to the stored one. Without a marker only the two names ending
    // in L need it, in the branch for kind 1.
    if (Marker("Kovra1.txt")) {
        model = model == QLatin1String("XM210")   ? models::kXM530.toString()
                : model == QLatin1String("NF304") ? models::kXR420.toString()
                                                  : models::kXR410.toString();
    } else if (Marker("Dusmere.txt")) {
        model = models::kXM560.toString();
    } else if (Marker("pelk.txt")) {
        model = model == QLatin1String("BKS312")   ? models::kXR410.toString()
                : model == QLatin1String("BKS315") ? models::kXM530.toString()
                                                   : models::kXR410.toString();
    }
    if (kind == 1) {
        if (model == QLatin1String("XM530L")) {
            model = models::kXM530.toString();
        } else if (model == QLatin1String("YM520L")) {
            model = models::kYM520.toString();
        }
    } else if (kind == 2) {
        // Both models of kind 2 share one stored name; the list index passed as repeaterModel
        // tells them apart.
        model = models::kVTR2160.toString();
    }

    const QLocale locale;
    // QLocale gives 0 for a text it cannot read, so an empty or malformed field fails the custom
    // band check. For the other bands the three numbers are not used.
    const double low = locale.toDouble(m_pLow->text());
    const double high = locale.toDouble(m_pHigh->text());
    const double ifMhz = locale.toDouble(m_pIf->text());
    // A custom band must be one the image can hold: the dialog stays open until it is.
    if (band == kCustomBand) {
        if (const int fault = CustomBandFault(low, high, ifMhz); fault != 0) {
            Prompt::MessageBox(this, CBase::GetLangText(fault), QString(), Prompt::kOk, Prompt::kWarning);
            return;
        }
    }
    // A new codeplug asked for from the menu skips both the comparison and the question, and is
    // made even when the choice equals the current one.
    if (!g_bNewFromMenu) {
        const bool same = static_cast<uint8_t>(subType) == g_bySubType && band == g_nFreqNo &&
                          kind == g_nRadioKind && model == g_strRadioModel &&
                          (band != kCustomBand || (low == g_dMinRxFreq && high == g_dMaxRxFreq));
        if (same) {
            reject();
            return;
        }
        if (Prompt::MessageBox(this, CBase::GetLangText(609_txt), QString(), Prompt::kYesNo,
                               Prompt::kQuestion) != Prompt::kIdYes) {
            reject();
            return;
        }
    }
    LinkDialogServices& services = LinkDialogServices::Current();
    // Pages such as the radio information page read and write the image, so they are closed before
    // the model and the image change under them.
    services.closeAllPages();

    ModelChoice choice;
    choice.kind = kind;
    choice.model = model;
    choice.subType = static_cast<uint8_t>(subType);
    choice.repeaterModel = m_pModel->currentIndex();
    choice.band = band;
    // The extra fields are passed on only for the custom band, as their group is hidden for the
    // others and they hold merely stored values.
    if (band == kCustomBand) {
        choice.customLow = low;
        choice.customHigh = high;
        choice.customIfHz = static_cast<int>(IfHzFromMhz(ifMhz));
        choice.customIfConversion = m_pConversion->currentIndex();
        choice.customDoubling = m_pDoubling->isChecked() ? 1 : 0;
        choice.customDcsPolarity = m_pPolarity->currentIndex();
    }
    choice.Apply();
    if (model == models::kVTR2160) {
        if (g_bNewFromMenu) {
            // With the name cleared, the load below gets an empty name on either branch, so a new
            // codeplug does not take over the configuration of the open file.
            g_strCurrentFile.clear();
        }
        // Only a repeater configuration is loaded as one: a codeplug file would only give stray sections.
        RepeaterFiles::Load(RepeaterFiles::IsRepeaterConfig(g_strCurrentFile) ? g_strCurrentFile : QString());
        RepeaterFiles::StoreModelInfo();
    }
    g_pMachineData->SetDefaults();
    g_bDataModified = 0;
    // Clears the mark that a repeater read sets, since the data it stood for has been replaced.
    g_bReadNotSaved = 0;
    // Has to come after the repeater branch, which still needs g_strCurrentFile to find the
    // configuration to load.
    ForgetCurrentFile();
    g_strChannelFreqText = QStringLiteral("0.000000");
    // Comes last before closing, when the model, the image and the flags all have their new
    // values.
    services.rebuildForModel();
    accept();
}
