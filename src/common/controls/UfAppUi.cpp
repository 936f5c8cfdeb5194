// The widget helpers of the helper object: combo and list boxes, the UI font, help and messages, and the edit
// validation against a spin control.
#include "common/controls/UfAppUi.h"
#include "common/UfApp.h"

#include "common/Globals.h"
#include "common/ModelNames.h"
#include "common/StdConvert.h"
#include "common/controls/PromptService.h"
#include "common/controls/SubSpin.h"
#include "common/controls/UiHelpers.h"
#include "platform/FileNames.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QUrl>

#include <algorithm>
#include <cmath>

int g_nPixelsPerInchX = 96;
int g_nPixelsPerInchY = 96;

namespace UiHelpers {

namespace {
UrlOpener g_opener;
QSize g_screenRoom; // tests: the room of a smaller screen
} // namespace

QFont UiFont() {
    QFont font(CUfAppUi::GetUiFontName());
    font.setPointSizeF(CUfAppUi::GetUiFontSize());
    return font;
}

void FitToScreen(QWidget* window, QSize want) {
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QSize room = g_screenRoom.isValid() ? g_screenRoom
                       : screen               ? screen->availableGeometry().size()
                                              : QSize();
    if (room.isValid()) {
        want = want.boundedTo(room - QSize(40, 60));
    }
    window->resize(want);
    // A window already shown that grew stays on its screen.
    if (screen && window->isVisible()) {
        const QRect area = screen->availableGeometry();
        const QRect frame = window->frameGeometry();
        const int x = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
        const int y = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
        if (x != frame.left() || y != frame.top()) {
            window->move(x, y);
        }
    }
}

void SetScreenRoom(QSize room) {
    g_screenRoom = room;
}

void ApplyPageLook(QWidget* window) {
    QPalette p = window->palette();
    p.setColor(QPalette::Window, QColor(kBackground));
    p.setColor(QPalette::Button, QColor(kBackground));
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Disabled, QPalette::Base, QColor(kBackground));
    window->setPalette(p);
    window->setAutoFillBackground(true);
}

void ShowReadOnly(QLineEdit* edit) {
    edit->setReadOnly(true);
    QPalette p = edit->palette();
    p.setColor(QPalette::Base, QColor(kBackground));
    edit->setPalette(p);
}

void SetUrlOpener(UrlOpener opener) {
    g_opener = std::move(opener);
}

bool OpenUrl(const QUrl& url) {
    return g_opener ? g_opener(url) : QDesktopServices::openUrl(url);
}

int TwipsToPixelsX(int twips) {
    return static_cast<int>(static_cast<double>(twips * g_nPixelsPerInchX) / 1440.0);
}
int TwipsToPixelsY(int twips) {
    return static_cast<int>(static_cast<double>(twips * g_nPixelsPerInchY) / 1440.0);
}
int PixelsToTwipsX(int pixels) {
    return static_cast<int>(std::lround(pixels * 1440.0 / g_nPixelsPerInchX));
}
int PixelsToTwipsY(int pixels) {
    return static_cast<int>(std::lround(pixels * 1440.0 / g_nPixelsPerInchY));
}

} // namespace UiHelpers

// --- Combo and list boxes ---

void CUfAppUi::SetComboByItemData(QComboBox* combo, int value) {
    const int found = combo->findData(value);
    combo->setCurrentIndex(found >= 0 ? found : (combo->count() > 0 ? 0 : -1));
}

int CUfAppUi::GetComboItemData(QComboBox* combo) {
    const int index = combo->currentIndex();
    if (index < 0) {
        return -1;
    }
    return combo->itemData(index).toInt();
}

void CUfAppUi::DeleteComboItemByData(QComboBox* combo, int value) {
    const int found = combo->findData(value);
    if (found >= 0) {
        combo->removeItem(found);
    }
}

void CUfAppUi::DeleteListItemByData(QListWidget* list, int value) {
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->data(Qt::UserRole).toInt() == value) {
            delete list->takeItem(i);
            return;
        }
    }
}

void CUfAppUi::FillComboNumbers(QComboBox* combo, int leadText, bool withLead, int count, int base) {
    combo->clear();
    if (withLead) {
        combo->addItem(GetLangText(leadText), 0);
    }
    for (int k = 1; k <= count; ++k) {
        combo->addItem(QString::number(k), combo->count() + base);
    }
}

void CUfAppUi::FillComboNumberedNames(QComboBox* combo, int leadText, bool withLead, int prefixText,
                                      int count, int base) {
    combo->clear();
    if (withLead) {
        combo->addItem(GetLangText(leadText), 0);
    }
    const QString prefix = GetLangText(prefixText);
    for (int k = 1; k <= count; ++k) {
        combo->addItem(prefix + u' ' + QString::number(k), combo->count() + base);
    }
}

void CUfAppUi::FillComboFromLangText(QComboBox* combo, int text) {
    combo->clear();
    const QStringList parts = GetLangText(text).split(u'|');
    // The pieces before the last bar; the program reads and writes decimal numbers with a point.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        combo->addItem(parts[i], static_cast<int>(i));
    }
}

// --- Fonts ---

double CUfAppUi::GetUiFontSize(int) {
    return 8.5;
}

QString CUfAppUi::GetUiFontName() {
    return QStringLiteral("Arial");
}

void CUfAppUi::ApplyUiFont(QWidget* window) {
    const QFont font = UiHelpers::UiFont();
    for (QWidget* child : window->findChildren<QWidget*>()) {
        child->setFont(font);
    }
}

// --- Help, messages, texts ---

QString CUfAppUi::HelpFilePath() {
    const bool tone2 = FileExists(g_strAppDir + QStringLiteral("/Tone2.txt"));
    const bool chinese = g_nLangTextBase == kLangBaseChinese;
    QString name;
    if (g_strRadioModel == models::kVTR2160) {
        name = chinese ? QStringLiteral("RepeaterCn.chm")
                       : (tone2 ? QStringLiteral("RepeaterEn(2).chm") : QStringLiteral("RepeaterEn.chm"));
    } else {
        name = chinese ? QStringLiteral("HelpCn.chm")
                       : (tone2 ? QStringLiteral("HelpEn(2Tone).chm") : QStringLiteral("HelpEn.chm"));
    }
    return g_strAppDir + u'/' + name;
}

void CUfAppUi::ShowHelpTopic(const QString& topic) {
    // The help file is always a file of the program folder chosen by name; the topic only travels as the
    // address's fragment, so nothing the caller passes can change which file or program is opened.
    const QString wanted = HelpFilePath();
    const QString found = FileNames::FindNoCase(wanted);
    if (found.isEmpty()) {
        ShowMessage(GetLangText(90091_txt) + QStringLiteral("\n") + wanted);
        return;
    }
    QUrl url = QUrl::fromLocalFile(found);
    if (!topic.isEmpty()) {
        url.setFragment(topic);
    }
    UiHelpers::OpenUrl(url);
}

void CUfAppUi::ShowMessage(const QString& text) {
    Prompt::MessageBox(nullptr, text);
}

QString CUfAppUi::GetBoolText(int value) {
    return GetLangText(value == 1 ? 90003_txt : 90004_txt);
}

// --- Edit validation ---

namespace {

// The edit's text read as the standard text-to-integer conversion reads it.
long long EditLong(QLineEdit* edit) {
    return StdConvert::TextToLong(edit->text());
}

// value x scale as an integer; a product within rounding noise of an integer is that integer.
long long Scaled(double value, long long scale) {
    const double product = value * static_cast<double>(scale);
    const double nearest = std::round(product);
    if (std::fabs(product - nearest) < 1e-7) {
        return static_cast<long long>(nearest);
    }
    return static_cast<long long>(product);
}

} // namespace

void CUfAppUi::ClampEditInt(QLineEdit* edit, int minimum, int maximum, int step) {
    long long v = EditLong(edit);
    if (v < minimum) {
        v = minimum;
    } else if (v > maximum) {
        v = maximum;
    } else if (step > 0 && v % step != 0 && v != minimum && v != maximum) {
        v = (v / step) * step;
    }
    edit->setText(QString::number(v));
}

void CUfAppUi::ClampEditDecimal(QLineEdit* edit, double minimum, double maximum, double step) {
    const int decimals = CSubSpin::DecimalsOfStep(step);
    long long scale = 1;
    for (int i = 0; i < decimals && i < 9; ++i) {
        scale *= 10;
    }
    // The typed value is taken at the step's precision (a typed 0.29 with the step 0.01 is 29 hundredths, not
    // the 28 that binary floating point would truncate to) and snapped down to a multiple of the step, the
    // division truncated toward zero; the range ends stay even when they are not multiples of the step.
    double typed = StdConvert::TextToDouble(edit->text());
    if (!std::isfinite(typed)) {
        typed = 0;
    }
    const long long lo = Scaled(minimum, scale);
    const long long hi = Scaled(maximum, scale);
    const long long s = Scaled(step, scale);
    long long v = 0;
    if (typed <= minimum) {
        v = lo;
    } else if (typed >= maximum) {
        v = hi;
    } else {
        v = std::clamp(Scaled(typed, scale), lo, hi);
        if (s > 0 && v != lo && v != hi) {
            v = std::clamp((v / s) * s, lo, hi);
        }
    }
    edit->setText(QString::asprintf("%.*f", decimals, static_cast<double>(v) / static_cast<double>(scale)));
}

void CUfAppUi::ValidateEditBySpin(QLineEdit* edit, CSubSpin* spin, int snapMode) {
    if (spin->IsNumeric()) {
        ClampEditDecimal(edit, spin->GetMin(), spin->GetMax(), spin->GetStep());
        return;
    }
    const QStringList& values = spin->Values();
    if (values.isEmpty()) {
        return;
    }
    QString t = edit->text().trimmed();
    bool rewritten = false;
    const long n = StdConvert::TextToLong(t);
    if (n != 0) {
        t = QString::number(n);
        rewritten = true;
    } else {
        bool digitsOnly = true;
        for (QChar c : t) {
            digitsOnly = digitsOnly && c.isDigit();
        }
        if (digitsOnly) { // also the empty text
            t = QStringLiteral("0");
            rewritten = true;
        }
    }
    // A value equal to the text wins wherever it stands; otherwise the first value above (mode 1) or below
    // (mode 2) the typed number.
    if (values.contains(t)) {
        if (rewritten) {
            edit->setText(t);
        }
        return;
    }
    const double typed = StdConvert::TextToDouble(t);
    int chosen = -1;
    for (qsizetype i = 0; i < values.size() && chosen < 0; ++i) {
        const double value = StdConvert::TextToDouble(values[i]);
        if ((snapMode == 1 && typed < value) || (snapMode == 2 && typed > value)) {
            chosen = static_cast<int>(i);
        }
    }
    if (chosen < 0) {
        chosen = snapMode == 0 ? 0 : static_cast<int>(values.size() - 1);
    }
    edit->setText(values[chosen]);
}
