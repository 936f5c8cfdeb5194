#pragma once

#include "ui/PageList.h"

#include <QString>

// The settings pages the program has, by page class name: the page lists of the page libraries joined, and
// the pages that live beside their dialogs. A page command whose class has no row here is shown disabled.
namespace PageFactories {

using Row = PageListRow;

// Every row, in list order.
const PageList& All();
// The row of a page class, null when that page is not part of the program yet.
const Row* Find(const QString& pageClass);

} // namespace PageFactories
