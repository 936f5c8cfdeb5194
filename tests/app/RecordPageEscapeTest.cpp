// Escape closes every record page alike: those with page buttons, those whose records all have a tab, and
// the user-defined tone tables.
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/FiveToneSystems.h"
#include "common/controls/SubTabCtrl.h"
#include "pages/signalling/5TDecodeDefineFrm.h"
#include "pages/signalling/5TStatusFrm.h"
#include "pages/signalling/5TSystemFrm.h"
#include "pages/signalling/UserDefSys5TFrm.h"
#include "support/CodeplugModelScope.h"
#include "support/widgets/PageFixture.h"
#include "ui/PageRegistry.h"

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Opens one page type through the registry on a freshly defaulted image, sends Escape to its tab
// control and checks that the page object is destroyed. The test below runs this once per page
// type, with a new fixture each time.
template <class Page>
void ExpectEscapeCloses(const char* name) {
    SCOPED_TRACE(name);
    PageFixture fixture;
    CodeplugModelScope scope(QStringLiteral("XR410"), 4, 4);
    fixture.Image().SetDefaults();
    SetFiveToneOptionDefaults(fixture.Image());
    Page* page = fixture.Registry().OpenPage<Page>();
    PageFixture::ProcessEvents();
    ASSERT_NE(page, nullptr);
    // The guarded pointer turns null when the page is destroyed; the raw pointer would dangle and
    // could not show that.
    QPointer<Page> alive(page);
    auto* tabs = Ui::ById<CSubTabCtrl>(page, 1006);
    ASSERT_NE(tabs, nullptr);
    Ui::Focus(tabs);
    QTest::keyClick(tabs, Qt::Key_Escape);
    PageFixture::ProcessEvents();
    EXPECT_TRUE(alive.isNull());
    fixture.Finish();
}

} // namespace

// A failed ASSERT returns only from the helper call it occurs in, so the remaining pages are still
// checked, and the trace name tells which one failed.
TEST(RecordPageEscape, ClosesEveryRecordPage) {
    ExpectEscapeCloses<C5TSystemFrm>("5-tone systems: all records on one row of tabs");
    ExpectEscapeCloses<C5TDecodeDefineFrm>("5-tone decode: all records on one row of tabs");
    ExpectEscapeCloses<CUserDefSys5TFrm>("user-defined 5-tone systems");
    ExpectEscapeCloses<C5TStatusFrm>("5-tone status codes: page buttons");
}
