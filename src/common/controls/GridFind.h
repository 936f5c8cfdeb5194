#pragma once

#include "common/GridFind.h"

#include <QObject>
#include <QVector>

class CMSHFlexGrid;
class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

// The search of a list view, narrowing what it shows while the user types: over a grid (one search edit above
// each data column; the grid is refilled with the matching records, or filtered in place), or over list boxes
// (the view's own search edit filters the records that can still be added to a chosen list). The view
// supplies the records' cells through a callback, so the search knows nothing of the codeplug.
class CGridFind : public QObject {
    Q_OBJECT
public:
    static constexpr int kSearchEditId = 30000;
    static constexpr int kLabelId = 0xFFFF;

    explicit CGridFind(QObject* parent = nullptr);
    ~CGridFind() override;

    bool AttachGrid(QWidget* owner, CMSHFlexGrid* grid, int mode, int recordCount,
                    GridFind::CellCallback cell);
    bool AttachGridInPlace(QWidget* owner, CMSHFlexGrid* grid, int mode);
    void SetupList(QWidget* owner, QLineEdit* search, QListWidget* result, QListWidget* chosen, int mode,
                   int recordCount, GridFind::CellCallback cell);
    void SetupKindList(QWidget* owner, QLineEdit* search, QListWidget* result, QListWidget* chosen, int kind1,
                       int kind2, int kind3, GridFind::KindCellCallback cell);
    void SetRecordCount(int count) { m_nRecordCount = count; }

    void Refresh();
    void FilterGrid();
    void FilterList();
    void FilterKindList();
    void FilterGridRows();

    int SearchEditCount() const { return static_cast<int>(m_edits.size()); }
    QLineEdit* SearchEdit(int i) const { return m_edits.value(i); }
    QStringList SearchTexts() const;

signals:
    // The text of a search edit changed (the view decides whether to refresh or refill).
    void SearchChanged();

protected:
    // The grid was laid out, resized or shown: the search edits follow its columns.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceEdits();

    QWidget* m_pOwner = nullptr;
    CMSHFlexGrid* m_pGrid = nullptr;
    QListWidget* m_pResult = nullptr;
    QListWidget* m_pChosen = nullptr;
    QLabel* m_pLabel = nullptr;
    QVector<QLineEdit*> m_edits;
    int m_nMode = 0;
    int m_nRecordCount = 0;
    int m_kindCounts[3] = {0, 0, 0};
    GridFind::CellCallback m_cell;
    GridFind::KindCellCallback m_kindCell;
};
