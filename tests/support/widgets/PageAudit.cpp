/*
 * Checks a page's field table against the page's controls and the image layout, collecting a text
 * line for each mismatch. A first pass takes each row alone, for its controls, width and place in
 * the image; a second compares rows pairwise for shared bytes. Neither pass stops at a finding, so
 * one row can yield several lines.
 */
#include "support/widgets/PageAudit.h"

#include "codeplug/AreaMap.h"
#include "codeplug/MachineData.h"
#include "ui/FieldPage.h"

namespace {

// Works by subtraction so that no sum can wrap; the width test comes first and keeps length -
// width from going below zero. Offset 10 with width 4 fits start 8 and length 6, since 2 <= 2;
// offset 11 does not.
bool Inside(size_t offset, size_t width, size_t start, size_t length) {
    return offset >= start && width <= length && offset - start <= length - width;
}

QString RowName(const FieldRow& row) {
    return QStringLiteral("row of control %1 at 0x%2 (%3 bytes)")
        .arg(row.control)
        .arg(row.offset, 0, 16)
        .arg(row.width);
}

} // namespace

QStringList AuditPageRows(const CSettingsPage* page) {
    QStringList findings;
    const auto* fieldPage = qobject_cast<const CFieldPage*>(page);
    if (!fieldPage) {
        return findings;
    }
    const FieldTable& rows = fieldPage->Rows();
    const bool onImage = fieldPage->Store().data == ByteStore::Image().data;
    for (const FieldRow& row : rows) {
        const size_t width = static_cast<size_t>(row.width);
        if (!fieldPage->Control(row.control)) {
            findings << RowName(row) + QStringLiteral(": no control");
        }
        if (row.spin && !fieldPage->Control(row.spin)) {
            findings << RowName(row) + QStringLiteral(": no spin %1").arg(row.spin);
        }
        // The placement checks below need a positive width: a negative one has become a huge
        // size_t.
        if (row.width < 1) {
            findings << RowName(row) + QStringLiteral(": no bytes");
            continue;
        }
        if (!onImage) {
            continue;
        }
        bool inBaseline = false;
        for (const CSettingsPage::Range& range : fieldPage->BaselineRanges()) {
            inBaseline = inBaseline || Inside(row.offset, width, range.offset, range.length);
        }
        if (!inBaseline) {
            findings << RowName(row) + QStringLiteral(": outside the baseline");
        }
        bool inArea = false;
        for (const ImageArea& area : kImageAreas) {
            inArea = inArea || Inside(row.offset, width, area.offset, area.size);
        }
        if (!inArea) {
            findings << RowName(row) + QStringLiteral(": outside every area");
        }
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        for (size_t j = i + 1; j < rows.size(); ++j) {
            const FieldRow& a = rows[i];
            const FieldRow& b = rows[j];
            // Rows at 0x10 and 0x12 of two bytes each touch but do not overlap, as 0x12 < 0x12
            // fails.
            const bool overlap = a.width > 0 && b.width > 0 &&
                                 a.offset < b.offset + static_cast<size_t>(b.width) &&
                                 b.offset < a.offset + static_cast<size_t>(a.width);
            if (overlap && !a.sharesBytes && !b.sharesBytes) {
                findings << RowName(a) + QStringLiteral(" overlaps the ") + RowName(b);
            }
        }
    }
    return findings;
}
