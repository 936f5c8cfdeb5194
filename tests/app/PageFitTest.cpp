// Every settings page as it opens in the main window on a 1280 x 800 screen: its OK and Help buttons are in
// view without scrolling, no control lies beyond the right edge, and every grid title can be read whole. The
// keyboard reaches the page's controls first, in the order they are laid out, then its row of buttons, and
// stops at nothing the user cannot see.
#include "ShellFixture.h"

#include "app/MainFrame.h"
#include "app/PageFactories.h"
#include "common/Base.h"
#include "common/controls/MSHFlexGrid.h"
#include "ui/PageFooter.h"
#include "ui/PageRegistry.h"
#include "ui/SettingsPage.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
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
        QApplication::setActiveWindow(frame);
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

    // The next stop of Tab after the widget, as the toolkit chooses it: the next widget of the window's focus
    // chain that takes Tab, is shown and enabled, and passes the focus to no other widget.
    static QWidget* NextTabStop(QWidget* from) {
        for (QWidget* w = from->nextInFocusChain(); w != from; w = w->nextInFocusChain()) {
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy()) {
                return w;
            }
        }
        return from;
    }

    // Widgets row by row from the top (centres less than 8 pixels apart share a row), each row from the left.
    static QList<QWidget*> ReadingOrder(QList<QWidget*> widgets) {
        const auto centreY = [](const QWidget* w) { return w->mapToGlobal(QPoint(0, w->height() / 2)).y(); };
        const auto left = [](const QWidget* w) { return w->mapToGlobal(QPoint(0, 0)).x(); };
        std::stable_sort(widgets.begin(), widgets.end(),
                         [&](QWidget* a, QWidget* b) { return centreY(a) < centreY(b); });
        QList<QWidget*> out;
        for (qsizetype start = 0; start < widgets.size();) {
            qsizetype end = start + 1;
            while (end < widgets.size() && centreY(widgets[end]) - centreY(widgets[start]) < 8) {
                ++end;
            }
            QList<QWidget*> row = widgets.mid(start, end - start);
            std::stable_sort(row.begin(), row.end(),
                             [&](QWidget* a, QWidget* b) { return left(a) < left(b); });
            out << row;
            start = end;
        }
        return out;
    }

    static QString NameOf(const QWidget* w) {
        return w->objectName().isEmpty() ? QLatin1String(w->metaObject()->className()) : w->objectName();
    }

    // What is wrong with the keyboard order of the page as it opened, one line each.
    static QStringList OrderFaults(CSettingsPage* page) {
        QStringList faults;
        const QList<QWidget*> all = page->findChildren<QWidget*>();
        const bool anyStop = std::any_of(all.begin(), all.end(), [](const QWidget* w) {
            return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy();
        });
        QWidget* first = QApplication::focusWidget();
        if (!anyStop && (!first || !page->isAncestorOf(first))) {
            return faults; // a page that only shows: the keyboard has nothing to reach on it
        }
        if (!first || !page->isAncestorOf(first)) {
            faults << QStringLiteral("the first focus is outside the page (%1)")
                          .arg(first ? NameOf(first) : QStringLiteral("none"));
            return faults;
        }
        // The stops of Tab from the first focus until it leaves the page or comes round again.
        QList<QWidget*> stops;
        for (QWidget* w = first; page->isAncestorOf(w) && !stops.contains(w) && stops.size() < 2000;
             w = NextTabStop(w)) {
            stops << w;
        }
        // Tab itself goes where the chain says.
        if (stops.size() > 1 && !qobject_cast<QAbstractItemView*>(first)) {
            QTest::keyClick(first, Qt::Key_Tab);
            if (QApplication::focusWidget() != stops[1]) {
                faults << QStringLiteral("Tab from %1 reached %2, not %3")
                              .arg(NameOf(first),
                                   QApplication::focusWidget() ? NameOf(QApplication::focusWidget())
                                                               : QStringLiteral("nothing"),
                                   NameOf(stops[1]));
            }
        }
        QLayout* row = PageFooter::ButtonRow(page);
        const auto isButton = [row](QWidget* w) { return row && row->indexOf(w) >= 0; };
        const bool fields = std::any_of(stops.begin(), stops.end(), [&](QWidget* w) { return !isButton(w); });
        for (qsizetype i = 0; i < stops.size(); ++i) {
            QWidget* w = stops[i];
            if (qobject_cast<QScrollArea*>(w) || w->width() == 0 || w->height() == 0) {
                faults
                    << QStringLiteral("stop %1 at %2, which shows nothing of its own").arg(i).arg(NameOf(w));
            }
            if (i > 0 && isButton(stops[i - 1]) && !isButton(w)) {
                faults << QStringLiteral("field %1 after button %2").arg(NameOf(w), NameOf(stops[i - 1]));
            }
        }
        if (fields && isButton(first)) {
            faults << QStringLiteral("the first focus is on button %1").arg(NameOf(first));
        }
        // Each layout's own controls in reading order: row by row from the top, each row from the left.
        for (QLayout* layout : page->findChildren<QLayout*>()) {
            QList<QWidget*> held;
            for (int i = 0; i < layout->count(); ++i) {
                QWidget* w = layout->itemAt(i)->widget();
                if (w && stops.contains(w)) {
                    held << w;
                }
            }
            held = ReadingOrder(held);
            for (qsizetype i = 1; i < held.size(); ++i) {
                if (stops.indexOf(held[i]) < stops.indexOf(held[i - 1])) {
                    faults << QStringLiteral("%1 before %2").arg(NameOf(held[i]), NameOf(held[i - 1]));
                }
            }
        }
        return faults;
    }

    void ExpectEveryPageFits(const char* model, int subType) {
        StartWith(model, subType);
        QStringList checked;
        QStringList notOpened;
        for (const PageFactories::Row& row : PageFactories::All()) {
            const QString cls = QLatin1String(row.pageClass);
            CSettingsPage* page = frame->OpenPage(cls);
            if (!page) {
                notOpened << cls;
                continue;
            }
            checked << cls;
            Settle();
            EXPECT_EQ(Misfits(page).join(QStringLiteral("; ")).toStdString(), "")
                << model << " " << subType << ": " << row.pageClass;
            EXPECT_EQ(OrderFaults(page).join(QStringLiteral("; ")).toStdString(), "")
                << model << " " << subType << ": " << row.pageClass;
            if (QMdiSubWindow* sub = page->Frame()) {
                sub->close();
            }
            QApplication::processEvents();
        }
        // Every page was checked, the pages that live beside their dialogs among them.
        EXPECT_EQ(notOpened.join(QStringLiteral(", ")).toStdString(), "") << model << " " << subType;
        EXPECT_EQ(checked.size(), static_cast<qsizetype>(PageFactories::All().size()));
        for (const char* besideDialog : {"CRadioInfoFrm", "CTestFrequencyFrm"}) {
            EXPECT_TRUE(checked.contains(QLatin1String(besideDialog))) << besideDialog;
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
