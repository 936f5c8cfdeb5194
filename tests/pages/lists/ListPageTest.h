/*
 * Gives the list page tests an image with known channels and lists, and helpers that drive the
 * pages with real mouse and key events. ListEnv empties the tables on construction, after which a
 * test adds channels and lists, opens a page and works it through the listui functions. Record
 * numbers count from 1 as on the radio, while tabs and rows count from 0. The helpers write
 * straight into the image, so they belong before the page is opened or after it has been closed.
 */
#pragma once

#include "codeplug/AreaMap.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/areas/PdtContacts.h"
#include "codeplug/areas/RoamLists.h"
#include "codeplug/areas/ScanLists.h"
#include "codeplug/areas/Zones.h"
#include "codeplug/rules/RecordNames.h"
#include "common/controls/SubTabCtrl.h"
#include "support/widgets/PageEnv.h"

#include <QListWidget>

#include <cstring>
#include <initializer_list>
#include <vector>

// The default image of a model with a channel table of the test's own: channel n named "Ch n", analog or
// digital, roaming or not; zones, scan lists and roam lists as the test sets them.
class ListEnv : public PageEnv {
public:
    enum Kind { Analog, Digital, Roaming }; // Roaming: a digital channel allowed to roam

    explicit ListEnv(const QString& model = QStringLiteral("XR410"), uint8_t subType = 0) : PageEnv(model) {
        // The subtype is a global, so it is set for each environment; a test that does not name
        // one gets 0 and not the value a former test left.
        g_bySubType = subType;
        Image().FillArea(CHANNEL_TABLE, 0xFF);
        // The mode table is emptied with 0 where the record tables take 0xFF. AddChannel later
        // enters 1 for analog and 2 for digital, so 0 stays free for a channel that does not
        // exist.
        Image().FillArea(CHANNEL_MODE_TABLE, 0);
        Image().FillArea(ZONE_TABLE, 0xFF);
        Image().FillArea(SCAN_LIST_TABLE, 0xFF);
        Image().FillArea(ROAM_LIST_TABLE, 0xFF);
    }

    CMachineData& Image() { return fixture.Image(); }
    CHANNEL_INFO& Channel(int n) { return *ChannelRecord(Image(), n); }
    ZONE_INFO& Zone(int n) { return *ZoneRecord(Image(), n); }
    // Record counts from 0, hence the n - 1. With n = 0 the unsigned result would wrap round, so n
    // must be at least 1.
    SCAN_LIST_INFO& Scan(int n) { return *Image().At<SCAN_LIST_INFO>(SCAN_LIST_TABLE.Record(n - 1u)); }
    ROAM_LIST_INFO& Roam(int n) { return *RoamListRecord(Image(), n); }
    // Returns a copy of the record's bytes, so a test can compare the whole record, filler
    // included, and keep the result while the image changes.
    std::vector<uint8_t> Record(const ImageArea& table, int n) {
        const uint8_t* p = Image().Data() + table.Record(n - 1u);
        return std::vector<uint8_t>(p, p + table.recordSize);
    }

    void AddChannel(int n, Kind kind, const QString& name = {}) {
        CHANNEL_INFO& c = Channel(n);
        // Clears the 0xFF filler first, so fields not set below hold 0. That includes the scan
        // list and roam list numbers, where 0 means no list.
        std::memset(&c, 0, sizeof c);
        // The text is written from the start of the record, which relies on the name being its
        // first field.
        recordnames::SetSlotText(reinterpret_cast<uint8_t*>(&c), sizeof c.name,
                                 name.isEmpty() ? QStringLiteral("Ch %1").arg(n) : name, kErasedTextFiller);
        c.mode = kind == Analog ? 1 : 0;
        c.roaming = kind == Roaming ? 1 : 0;
        c.number = static_cast<uint16_t>(n);
        // The kind is held twice and in different codes: the record has 1 for analog and 0 for
        // digital, the mode table 1 and 2. Both must agree.
        SetChannelMode(Image(), n, kind == Analog ? 1 : 2);
    }
    void AddChannels(int first, int last, Kind kind) {
        for (int n = first; n <= last; ++n) {
            AddChannel(n, kind);
        }
    }

    template <class List>
    void SetMembers(List& list, std::initializer_list<uint16_t> members) {
        // Slots beyond the members hold 0xFFFF. Members go in as given, without sorting, so
        // callers list them in ascending order if the page expects that. There must be no more of
        // them than the array holds.
        std::fill(std::begin(list.members), std::end(list.members), 0xFFFF);
        int k = 0;
        for (uint16_t m : members) {
            list.members[k++] = m;
        }
        list.memberCount = static_cast<uint16_t>(members.size());
    }
    void UseZone(int n, const QString& name, std::initializer_list<uint16_t> members) {
        ZONE_INFO& z = Zone(n);
        std::memset(&z, 0xFF, sizeof z);
        z.SetName(name);
        z.number = static_cast<uint16_t>(n);
        SetMembers(z, members);
        // 0 marks the list as in use. The memset above left 0xFF here, which is how a free record
        // looks.
        z.inUse = 0;
    }
    void UseScan(int n, const QString& name, std::initializer_list<uint16_t> members) {
        SCAN_LIST_INFO& s = Scan(n);
        std::memset(&s, 0, sizeof s);
        s.SetName(name);
        // The record was zeroed, but no channel is written as 0xFFFF and not 0, so these three
        // need setting by hand.
        s.priority1Channel = s.priority2Channel = s.designatedChannel = 0xFFFF;
        s.number = static_cast<uint16_t>(n);
        SetMembers(s, members);
    }
    void UseRoam(int n, const QString& name, std::initializer_list<uint16_t> members) {
        ROAM_LIST_INFO& r = Roam(n);
        std::memset(&r, 0xFF, sizeof r);
        r.SetName(name);
        // Stored thresholds are distances from a lower limit: 12 is shown as -108 and the strong
        // threshold 0 as -80.
        r.weakThreshold = 12;
        r.strongThreshold = 0;
        r.waitTime = 60;
        r.number = static_cast<uint16_t>(n);
        SetMembers(r, members);
        r.inUse = 0;
    }

    template <class Page>
    Page* OpenPage() {
        Page* page = Open<Page>();
        // Runs the pending events, so that the page is laid out before a helper clicks at
        // positions inside it.
        PageFixture::ProcessEvents();
        return page;
    }
    QStringList Messages() { return fixture.Prompts().MessageTexts(); }
};

// The user's hands on a list page: tabs clicked, the enable box, list entries picked, buttons pressed.
namespace listui {

inline void ClickTab(QWidget* page, int tabsId, int k) {
    auto* tabs = W<CSubTabCtrl>(page, tabsId);
    // The click goes to the middle of the tab's rectangle, so the tab bar handles it as it would a
    // user's click.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(k).center());
}
inline QStringList Entries(QWidget* page, int listId) {
    QStringList texts;
    auto* list = W<QListWidget>(page, listId);
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text();
    }
    return texts;
}
// Clicks the entry whose text is text.
inline void Pick(QWidget* page, int listId, const QString& text) {
    auto* list = W<QListWidget>(page, listId);
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
    // A failed assertion returns from this helper alone; the test that called it goes on with the
    // old selection.
    ASSERT_FALSE(items.isEmpty()) << text.toStdString();
    // Scrolling has to come first, since the rectangle used for the click depends on the scroll
    // position and an entry out of view cannot be hit.
    list->scrollToItem(items.first());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
}
inline void PickRow(QWidget* page, int listId, int row) {
    auto* list = W<QListWidget>(page, listId);
    list->scrollToItem(list->item(row));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}
inline void Press(QWidget* page, int id) {
    QTest::mouseClick(W<QAbstractButton>(page, id), Qt::LeftButton);
}
inline bool Enabled(QWidget* page, int id) {
    return W<QWidget>(page, id)->isEnabled();
}
inline void GoTo(QWidget* page, const QString& number) {
    // The number box is found by its id, which the roam list and scan list pages share, so one
    // helper serves both.
    auto* edit = W<QLineEdit>(page, 1339);
    Ui::Focus(edit);
    edit->selectAll();
    // The old number is removed first, or the new digits could be added to it. Return then submits
    // the number.
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, number);
    QTest::keyClick(edit, Qt::Key_Return);
}

} // namespace listui
