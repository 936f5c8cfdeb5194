/*
 * Builds and fills the common body of the PDT key pages: a long-press time, one function list for
 * each label the derived page passes in, and a radio picture. The constructor creates the controls
 * and ties the time and the lists to bytes of PDT_KEY_INFO, but leaves the lists empty. The Init
 * step of PageRules then fills them from FunctionCodes and uses PictureName to choose or hide the
 * picture.
 */
#include "pages/pdt/PdtKeyPage.h"

#include "codeplug/ModelTraits.h"
#include "codeplug/areas/PdtPanelRecords.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/ModelNames.h"
#include "common/UfApp.h"
#include "common/controls/RadioPicture.h"
#include "ui/PageForm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include <cstddef>

namespace {

using K = PDT_KEY_INFO;

constexpr int kLastCode = 27;
constexpr int kNeverOffered = 18;

// The text of a function code: 6259 + n up to code 4, 6260 + n from code 5 (text 6264 is not used).
int FunctionText(int code) {
    // Code 4 gives 6263, code 5 gives 6265 and the last code, 27, gives 6287.
    return code <= 4 ? 6259_txt + code : 6260_txt + code;
}

} // namespace

std::vector<int> CPdtKeyPage::FunctionCodes() {
    std::vector<int> codes;
    for (int code = 0; code <= kLastCode; ++code) {
        // The gap shifts the later entries: code 19 stands at position 18, so a list position must
        // not be taken for a code.
        if (code != kNeverOffered) {
            codes.push_back(code);
        }
    }
    return codes;
}

QString CPdtKeyPage::PictureName(Kind kind, const QString& model) {
    // The marker file is tested before the model, so with it neither kind of page shows a picture.
    if (CBase::FileExists(g_strAppDir + QStringLiteral("/OEM.txt"))) {
        return {};
    }
    if (kind == Kind::Mobile) {
        return ModelHas(model, ModelRule::AccessoryPages) ? QString() : QStringLiteral("Vorl410.jpg");
    }
    if (model == models::kXR410 || model == models::kXR420) {
        return QStringLiteral("Vorl410.jpg");
    }
    if (model == models::kVKP2160) {
        return QStringLiteral("halvic.jpg");
    }
    if (model == models::kVLP2160) {
        return QStringLiteral("halvic1.jpg");
    }
    return {};
}

// The number of labels sets the number of lists; it must not exceed ten, the length of kCombos and
// kLabels.
CPdtKeyPage::CPdtKeyPage(Kind kind, const std::vector<int>& labelTexts)
    : CFieldPage(6251_txt, 0, {PDT_KEY_SETTINGS}), m_kind(kind),
      m_nKeys(static_cast<int>(labelTexts.size())) {
    CPageForm form(this);
    QWidget* group = form.Group(kGroup, 1500_txt);
    form.SpinEdit(kLongPress, kLongPressSpin, kLongPressLabel, 6252_txt,
                  Bind::SecondsInSteps(VORL_FIELD(K, longPress), 100, 6300, 100))
        .Chars(QStringLiteral("0123456789"), 4);
    for (int i = 0; i < m_nKeys; ++i) {
        // List i is bound to the single byte i places after tkShort, so the labels must come in
        // byte order.
        form.Combo(kCombos[i], kLabels[i], labelTexts[static_cast<size_t>(i)],
                   Bind::ItemRef(FieldAt{VORL_FIELD(K, tkShort).offset + static_cast<size_t>(i), 1}));
    }
    form.Buttons(kClose, 90008_txt);

    // The picture stands to the right of the keys.
    m_pPicture = new CRadioPicture(this);
    m_pPicture->setObjectName(QString::number(kPicture));
    m_pPicture->StandRightOf(qobject_cast<QVBoxLayout*>(layout()), group);
    if (kind == Kind::Portable) {
        m_pPicture->setFixedSize(224, 445);
    } else {
        m_pPicture->setFixedSize(445, 224);
    }
}

void CPdtKeyPage::PageRules(PageStep step) {
    if (step == PageStep::Init) {
        for (int i = 0; i < m_nKeys; ++i) {
            auto* combo = Ctrl<QComboBox>(kCombos[i]);
            // Emptied first, so that a repeated Init does not add the codes twice.
            combo->clear();
            for (int code : FunctionCodes()) {
                combo->addItem(CUfApp::GetLangText(FunctionText(code)), code);
            }
        }
        // Decoded once, when the page opens.
        const QString name = PictureName(m_kind, g_strRadioModel);
        m_pPicture->setVisible(!name.isEmpty());
        if (!name.isEmpty()) {
            m_pPicture->Load(CRadioPicture::PicturePath(name));
        }
    }
}
