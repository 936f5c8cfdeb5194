/*
 * Fits a dock bar and the tree's single column to the widest label, driven by resize events and
 * model signals. A change to the tree or a resize of the frame queues one deferred pass that
 * measures the labels, widens the bar and then sets the column. A resize of the viewport alone
 * only sets the column again, from the width last measured.
 */
#include "app/TreeFit.h"

#include <QDockWidget>
#include <QEvent>
#include <QHeaderView>
#include <QMainWindow>
#include <QStyle>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {

// The width the widest label shown needs, its indentation and picture included (QTreeView keeps its own
// answer protected; the view's public one reaches it).
int LabelsWidth(const QTreeWidget* tree) {
    return static_cast<const QAbstractItemView*>(tree)->sizeHintForColumn(0);
}

} // namespace

CTreeFit::CTreeFit(QMainWindow* frame, QDockWidget* bar, QTreeWidget* tree)
    : QObject(tree), m_pFrame(frame), m_pBar(bar), m_pTree(tree) {
    frame->resizeDocks({bar}, {kStartWidth}, Qt::Horizontal);
    // Interactive leaves the width to FitColumn; with ResizeToContents the header would set it
    // itself.
    tree->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tree->viewport()->installEventFilter(this);
    frame->installEventFilter(this);
    QAbstractItemModel* model = tree->model();
    connect(model, &QAbstractItemModel::rowsInserted, this, &CTreeFit::Refit);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &CTreeFit::Refit);
    connect(model, &QAbstractItemModel::modelReset, this, &CTreeFit::Refit);
    connect(model, &QAbstractItemModel::dataChanged, this, &CTreeFit::Refit);
    connect(tree, &QTreeWidget::itemExpanded, this, &CTreeFit::Refit);
    connect(tree, &QTreeWidget::itemCollapsed, this, &CTreeFit::Refit);
}

bool CTreeFit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        if (watched == m_pTree->viewport()) {
            FitColumn();
        } else if (watched == m_pFrame) {
            Refit();
        }
    }
    // Events are only observed: false lets them go on to their target.
    return false;
}

void CTreeFit::Refit() {
    // Many signals make one pass: filling in 200 rows one by one queues a single measurement.
    if (m_bRefitDue) {
        return;
    }
    m_bRefitDue = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the fitting, so that a change raised during it can queue another pass.
        m_bRefitDue = false;
        // Measured once a change: the labels' width holds until the tree changes again.
        m_nLabels = LabelsWidth(m_pTree);
        FitBar();
        FitColumn();
    });
}

void CTreeFit::FitBar() {
    const int labels = m_nLabels;
    if (labels <= 0) {
        return;
    }
    // Around the labels: the tree's frame, its vertical scroll bar and the bar's own frame.
    const QStyle* style = m_pTree->style();
    const int around = 2 * m_pTree->frameWidth() +
                       style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_pTree) +
                       2 * style->pixelMetric(QStyle::PM_DockWidgetFrameWidth, nullptr, m_pBar);
    // With labels of 280 and 30 around them, a frame 1200 wide gives 310, while one 750 wide caps
    // the bar at 250.
    const int wanted = std::min(labels + around, m_pFrame->width() / 3);
    // A hidden bar's width may not reflect the last request, so that request is compared instead.
    const int current = m_pBar->isVisible() ? m_pBar->width() : m_nAskedWidth;
    // The bar only grows here; a wider one set by the user stays.
    if (wanted > current) {
        m_pFrame->resizeDocks({m_pBar}, {wanted}, Qt::Horizontal);
        m_nAskedWidth = wanted;
    }
}

void CTreeFit::FitColumn() {
    QHeaderView* header = m_pTree->header();
    const int room = m_pTree->viewport()->width();
    const int labels = m_nLabels;
    // With labels of 250 in a room of 200 the stretching goes off and the column becomes 250, so
    // the tree scrolls. With a room of 300 the column stretches to fill it.
    const bool fits = labels <= room;
    if (header->stretchLastSection() != fits) {
        header->setStretchLastSection(fits);
    }
    if (!fits && header->sectionSize(0) != labels) {
        header->resizeSection(0, labels);
    }
}
