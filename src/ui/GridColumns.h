#pragma once

#include <initializer_list>

class CMSHFlexGrid;

// The columns of a page's own grid, all centred, titles too: one width in twips per column (0: hidden) and
// the title texts of the first columns (a column past the titles keeps an empty title).
void SetGridColumns(CMSHFlexGrid* grid, std::initializer_list<int> widths, std::initializer_list<int> titles);
