/*
 * Joins the page lists of the libraries and two dialog pages into one table, and looks up rows in
 * it by class name.
 */
#include "app/PageFactories.h"

#include "link/dialogs/RadioInfoFrm.h"
#include "link/dialogs/TestFrequencyFrm.h"
#include "pages/channels/ChannelPages.h"
#include "pages/digital/DigitalPages.h"
#include "pages/general/GeneralPages.h"
#include "pages/lists/ListPages.h"
#include "pages/mpt/MptPages.h"
#include "pages/pdt/PdtPages.h"
#include "pages/signalling/SignallingPages.h"
#include "pages/templates/TemplatePages.h"

namespace PageFactories {

const PageList& All() {
    // Built on the first call and constant from then on, so the row pointers Find() hands out stay
    // valid while the program runs.
    static const PageList pages = [] {
        PageList all = TemplatePages();
        all.insert(all.end(), {PageRow<CRadioInfoFrm>(), PageRow<CTestFrequencyFrm>()});
        for (const PageList* list : {
                 &GeneralPages(),
                 &SignallingPages(),
                 &DigitalPages(),
                 &ListPages(),
                 &MptPages(),
                 &PdtPages(),
                 &ChannelPages(),
             }) {
            all.insert(all.end(), list->begin(), list->end());
        }
        return all;
    }();
    return pages;
}

const Row* Find(const QString& pageClass) {
    // A linear, case-sensitive search in list order: if two rows had the same class name, the
    // earlier one would win.
    for (const Row& row : All()) {
        if (pageClass == QLatin1String(row.pageClass)) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace PageFactories
