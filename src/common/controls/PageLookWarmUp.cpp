// The work the first page of a session would otherwise do on its own: the font database, the user-interface
// font with the glyphs of both languages, and the style's first polish and paint of the controls pages use.
#include "common/controls/UfAppUi.h"
#include "common/UfApp.h"
#include "common/controls/UiHelpers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace UiHelpers {

void WarmUpPageLook() {
    // The font database and the font engines of the user-interface font and of its fallbacks for Chinese.
    QFontDatabase::families();
    const QFont font = UiFont();
    const QString sample = QStringLiteral("0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz "
                                          "参数设置信道音频频率功率确定取消");
    QImage canvas(16, 16, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&canvas);
        painter.setFont(font);
        painter.drawText(0, 12, sample);
    }
    QFontMetrics(font).horizontalAdvance(sample);

    // One of each control a page is made of, with the page look, polished and painted off screen.
    QWidget page;
    ApplyPageLook(&page);
    auto* layout = new QVBoxLayout(&page);
    auto* group = new QGroupBox(sample, &page);
    auto* inner = new QVBoxLayout(group);
    auto* combo = new QComboBox(group);
    combo->addItem(sample);
    inner->addWidget(combo);
    inner->addWidget(new QLineEdit(sample, group));
    inner->addWidget(new QCheckBox(sample, group));
    inner->addWidget(new QRadioButton(sample, group));
    inner->addWidget(new QLabel(sample, group));
    inner->addWidget(new QPushButton(sample, group));
    inner->addWidget(new QScrollBar(Qt::Vertical, group));
    layout->addWidget(group);
    CUfAppUi::ApplyUiFont(&page);
    page.ensurePolished();
    page.resize(page.sizeHint());
    QImage image(page.size(), QImage::Format_ARGB32_Premultiplied);
    page.render(&image);
}

} // namespace UiHelpers
