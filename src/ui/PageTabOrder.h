#pragma once

class QWidget;

// The keyboard order of an opened page: Tab walks the controls in the order the page's layouts place them
// (rows of a grid or form row by row, each group's controls where the group stands), then the row of buttons
// at the bottom; the panes that only scroll the controls take no stop of their own.
namespace PageTabOrder {

void Apply(QWidget* page);
// Gives the focus to the page's first control that Tab reaches now (shown and enabled, an edit one can type
// into), unless the focus is already inside the page (or window). The window holding the page would give it
// to its first control by policy alone, which may be disabled or hidden: the focus would then be nowhere.
void FocusFirst(QWidget* page);

} // namespace PageTabOrder
