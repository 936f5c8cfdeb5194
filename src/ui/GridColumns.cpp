/*
 * Sizes, titles and centres a grid's columns in one pass, with the list of widths alone deciding
 * how many columns there are.
 */
#include "ui/GridColumns.h"

#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"

void SetGridColumns(CMSHFlexGrid* grid, std::initializer_list<int> widths,
                    std::initializer_list<int> titles) {
    grid->SetCols(static_cast<int>(widths.size()));
    int c = 0;
    for (const int width : widths) {
        grid->SetColWidth(c, width);
        // With 4 widths and 2 titles, columns 2 and 3 skip this; titles past the last width are
        // not read.
        if (c < static_cast<int>(titles.size())) {
            grid->SetTextMatrix(0, c, CUfApp::GetLangText(titles.begin()[c]));
        }
        grid->SetColAlignment(c, CMSHFlexGrid::kCentred);
        grid->SetFixedAlignment(c, CMSHFlexGrid::kCentred);
        ++c;
    }
}
