#pragma once

class QLayout;
class QLayoutItem;
class QWidget;

// The row of buttons at the bottom of a page (OK, Cancel, Help and the like) stays in view: the controls
// above it scroll in a pane of their own when the window is too small for them, and the row stays below.
namespace PageFooter {

// Rearranges an opened page whose top layout is a column ending in a row of push buttons; a page of another
// shape, or one that places controls of its own outside its layout, is left as it is. True when rearranged.
bool KeepButtonRowInView(QWidget* page);

// A row holding push buttons and nothing else but spacing.
bool IsButtonRow(QLayoutItem* item);
// The page's row of buttons: the last such row of its top column, below other controls; null when none.
QLayout* ButtonRow(QWidget* page);

} // namespace PageFooter
