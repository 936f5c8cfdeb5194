#pragma once

#include <QStringList>

class CSettingsPage;

// The audit of a field page's table, for every page of a page list: each row's control (and spin) exists on
// the page; each row's bytes lie inside one of the page's baseline ranges and inside one area of the image
// map; no two rows share bytes unless one of them declares it. Returns one line per finding (empty: sound).
// A page that is no field page, or whose rows are bound to a store other than the image, has nothing to
// audit beyond its controls.
QStringList AuditPageRows(const CSettingsPage* page);
