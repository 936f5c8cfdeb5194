#pragma once

#include <QString>

class CSettingsPage;

// The settings pages the program has, by page class name. A page command whose class has no row here is
// shown disabled. Adding a page is one row in PageFactories.cpp.
namespace PageFactories {

struct Row {
    const char* pageClass;
    CSettingsPage* (*create)();
    // Called on an open page before a group-list or cluster-list command recreates it (stores its list).
    void (*storeBeforeRecreate)(CSettingsPage* page) = nullptr;
};

// The row of a page class, null when that page is not part of the program yet.
const Row* Find(const QString& pageClass);

} // namespace PageFactories
