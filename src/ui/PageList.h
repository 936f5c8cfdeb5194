#pragma once

#include "ui/SettingsPage.h"

#include <vector>

// A row of a page library's page list: the page class name and its factory. PageRow<Page>() builds it from
// the class itself, so the name always matches the class (the menu and tree commands name pages by it).
//
// Each page library exports its list (e.g. GeneralPages() in pages/general/GeneralPages.h); the program's
// PageFactories joins the lists, and the generic page tests (open/close on every model group, the row audit)
// walk them. A new page is one PageRow<CNewFrm>() line in its library's list.
struct PageListRow {
    const char* pageClass;
    CSettingsPage* (*create)();
    // Called on an open page before a group-list or cluster-list command recreates it (stores its list).
    void (*storeBeforeRecreate)(CSettingsPage* page) = nullptr;
};

using PageList = std::vector<PageListRow>;

template <class Page>
PageListRow PageRow(void (*storeBeforeRecreate)(CSettingsPage*) = nullptr) {
    return {Page::staticMetaObject.className(), []() -> CSettingsPage* { return new Page(); },
            storeBeforeRecreate};
}
