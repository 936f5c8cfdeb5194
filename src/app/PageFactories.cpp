#include "app/PageFactories.h"

#include <QWidget>

#include <vector>

namespace PageFactories {
namespace {

template <class Page>
QWidget* Create() {
    return new Page();
}

// One row per page class: {"CGenAudioFrm", &Create<CGenAudioFrm>}.
const std::vector<Row> kPages = {};

} // namespace

const Row* Find(const QString& pageClass) {
    for (const Row& row : kPages) {
        if (pageClass == QLatin1String(row.pageClass)) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace PageFactories
