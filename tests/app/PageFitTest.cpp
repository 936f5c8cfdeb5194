// Every settings page as it opens in the main window on a 1280 x 800 screen: its OK and Help buttons are in
// view without scrolling, no control lies beyond the right edge, and every grid title can be read whole.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "app/PageFactories.h"
#include "common/Base.h"
#include "common/controls/MSHFlexGrid.h"
#include "ui/PageRegistry.h"
#include "ui/SettingsPage.h"

#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

#include <string>

namespace {

// The main window maximised on a 1280 x 800 screen, under a desktop's panel and the window's title bar.
constexpr QSize kWindow(1280, 730);

class PageFitTest : public ShellFixture {
protected:
    void StartWith(const char* model, int subType) {
        ops = CodeplugOps::Defaults(); // the model's real default image
        WriteSystemIni(QStringLiteral("[language]\nlanguage=1\n[default]\nradio_kind=0\nradio_model=%1\n"
                                      "radio_SubType=%2\nradio_FreqNo=1\n")
                           .arg(QLatin1String(model))
                           .arg(subType));
        frame = Start();
        ASSERT_NE(frame, nullptr);
        frame->showNormal();
        frame->resize(kWindow);
        QApplication::processEvents();
    }

    // Runs the layout passes the opened page asked for.
    static void Settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QApplication::processEvents();
        }
    }

    // The page area on the screen.
    QRect PageArea() const {
        QWidget* viewport = frame->MdiArea()->viewport();
        return {viewport->mapToGlobal(QPoint(0, 0)), viewport->size()};
    }

    static QRect OnScreen(const QWidget* w) { return {w->mapToGlobal(QPoint(0, 0)), w->size()}; }

    // What does not fit on the page as it opened, one line each.
    QStringList Misfits(CSettingsPage* page) const {
        QStringList misfits;
        const QRect area = PageArea();
        const QStringList okCaptions{CBase::GetLangText(90008), CBase::GetLangText(90000)};
        for (QPushButton* button : page->findChildren<QPushButton*>()) {
            const bool okOrHelp = button->objectName() == QString::number(CSettingsPage::kHelpButton) ||
                                  okCaptions.contains(button->text());
            if (okOrHelp && button->isVisibleTo(page) && !area.contains(OnScreen(button))) {
                misfits << QStringLiteral("button %1 \"%2\" out of view (%3,%4 %5x%6 in %7,%8 %9x%10)")
                               .arg(button->objectName(), button->text())
                               .arg(OnScreen(button).x())
                               .arg(OnScreen(button).y())
                               .arg(button->width())
                               .arg(button->height())
                               .arg(area.x())
                               .arg(area.y())
                               .arg(area.width())
                               .arg(area.height());
            }
        }
        for (QWidget* control : page->findChildren<QWidget*>()) {
            bool numeric = false;
            control->objectName().toInt(&numeric);
            if (numeric && control->isVisibleTo(page) && OnScreen(control).right() > area.right()) {
                misfits << QStringLiteral("control %1 beyond the right edge").arg(control->objectName());
            }
        }
        for (CMSHFlexGrid* grid : page->findChildren<CMSHFlexGrid*>()) {
            const QHeaderView* header = grid->horizontalHeader();
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int c = 1; c < grid->GetCols(); ++c) {
                const QString title = grid->GetTextMatrix(0, c);
                if (title.isEmpty() || header->isSectionHidden(c - 1) || header->sectionSize(c - 1) == 0) {
                    continue;
                }
                if (header->sectionSize(c - 1) <
                    header->fontMetrics().horizontalAdvance(title) + 2 * margin) {
                    misfits << QStringLiteral("grid %1 title \"%2\" cut").arg(grid->objectName(), title);
                }
            }
        }
        return misfits;
    }

    void ExpectEveryPageFits(const char* model, int subType) {
        StartWith(model, subType);
        for (const PageFactories::Row& row : PageFactories::All()) {
            const QString cls = QLatin1String(row.pageClass);
            CSettingsPage* page = frame->OpenPage(cls);
            if (!page) {
                continue; // a page that lives beside its dialog
            }
            Settle();
            EXPECT_EQ(Misfits(page).join(QStringLiteral("; ")).toStdString(), "")
                << model << " " << subType << ": " << row.pageClass;
            if (QMdiSubWindow* sub = page->Frame()) {
                sub->close();
            }
            QApplication::processEvents();
        }
    }

    CMainFrame* frame = nullptr;
};

} // namespace

TEST_F(PageFitTest, EveryPageOfAPortableWithTrunkingFits) {
    ExpectEveryPageFits("XR410", 20);
}

TEST_F(PageFitTest, EveryPageOfAMobileWithTrunkingFits) {
    ExpectEveryPageFits("XM560", 20);
}
