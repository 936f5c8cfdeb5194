#pragma once

class CPageForm;

// The line at the top of a page whose settings no codeplug file and no radio carries: it tells the user that
// they last only while the program runs and that New and Open set them back.
namespace PanelOnlyNotice {

inline constexpr int kNotice = 15990;

// Adds the line; called first, so that it stands above the page's groups.
void Add(CPageForm& form);

} // namespace PanelOnlyNotice
