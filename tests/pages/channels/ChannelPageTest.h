#pragma once

// The channel grids under test: a 350-370 MHz radio with analog channels 1..4 and digital channels 5..8 (each
// kind in rows 1..4), no zones, lists, contacts or emergency systems unless a test makes them.
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/Channels.h"
#include "codeplug/areas/DmrContacts.h"
#include "codeplug/areas/Emergency.h"
#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/areas/RoamLists.h"
#include "codeplug/areas/ScanLists.h"
#include "codeplug/areas/Zones.h"
#include "codeplug/rules/ChannelRules.h"
#include "codeplug/rules/KeyEntryRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/controls/GridFind.h"
#include "pages/channels/ChanEditDlg.h"
#include "support/CodeplugModelScope.h"
#include "support/widgets/GridPageTest.h"
#include "support/widgets/PageFixture.h"
#include "ui/AreaViewer.h"
#include "ui/PageRegistry.h"
#include "ui/SettingsPage.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <tuple>
#include <vector>

class ChannelEnv {
public:
    ChannelEnv() {
        fixture.Image().SetDefaults();
        g_nMaxChannelCount = 1024;
        for (const ImageArea& area :
             {CHANNEL_TABLE, CHANNEL_MODE_TABLE, ZONE_TABLE, SCAN_LIST_TABLE, ROAM_LIST_TABLE,
              DIGITAL_EMERGENCY_TABLE, DMR_CONTACT_TABLE, DMR_RX_GROUP_TABLE}) {
            fixture.Image().FillArea(area, area.offset == CHANNEL_MODE_TABLE.offset ? 0x00 : 0xFF);
        }
        for (int n = 1; n <= 8; ++n) {
            MakeChannel(n, n <= 4 ? tablerules::ChannelKind::Analog : tablerules::ChannelKind::Digital);
        }
        // The keys call none of the contacts that went.
        tablerules::ForEachKeyEntry(Image(), [](tablerules::KeyEntry e) {
            tablerules::ClearKeyEntry(e);
            return true;
        });
        g_bDataModified = 0;
    }

    template <class Page>
    Page* Open() {
        auto* page = fixture.Registry().OpenPage<Page>();
        PageFixture::ProcessEvents();
        return page;
    }
    CMachineData& Image() { return fixture.Image(); }
    CHANNEL_INFO& Channel(int n) { return *ChannelRecord(Image(), n); }
    void MakeChannel(int n, tablerules::ChannelKind kind) {
        SetChannelMode(Image(), n, static_cast<uint8_t>(kind));
        tablerules::InitNewChannel(Image(), kind, n, tablerules::ChannelCountOfKind(Image(), kind) + 1);
    }
    ZONE_INFO& Zone(int z) { return *ZoneRecord(Image(), z); }
    void MakeZone(int z, const std::vector<int>& members) {
        Zone(z).inUse = 0;
        Zone(z).number = static_cast<uint16_t>(z);
        Zone(z).memberCount = 0;
        for (int m : members) {
            Zone(z).AddMember(static_cast<uint16_t>(m));
        }
    }
    SCAN_LIST_INFO& Scan(int s) { return *ScanListRecord(Image(), s); }
    void MakeScanList(int s, const QString& name) {
        Scan(s).inUse = 0;
        Scan(s).number = static_cast<uint16_t>(s);
        Scan(s).memberCount = 0;
        Scan(s).SetName(name);
    }
    ROAM_LIST_INFO& Roam(int r) { return *RoamListRecord(Image(), r); }
    void MakeRoamList(int r, const QString& name, const std::vector<int>& members) {
        Roam(r).inUse = 0;
        Roam(r).number = static_cast<uint16_t>(r);
        Roam(r).memberCount = 0;
        Roam(r).SetName(name);
        for (int m : members) {
            Roam(r).AddMember(static_cast<uint16_t>(m));
        }
    }
    DIGITAL_CONTACT_INFO& Contact(int k) {
        return *Image().At<DIGITAL_CONTACT_INFO>(DMR_CONTACT_TABLE.Record(static_cast<size_t>(k - 1)));
    }
    void MakeContact(int k, const QString& name, uint8_t callType) {
        Contact(k).number = static_cast<uint16_t>(k);
        Contact(k).callType = callType;
        recordnames::SetSlotText(Contact(k).name, sizeof Contact(k).name, name, kErasedTextFiller);
    }
    DIGITAL_RX_GROUP_INFO& Group(int g) {
        return *Image().At<DIGITAL_RX_GROUP_INFO>(DMR_RX_GROUP_TABLE.Record(static_cast<size_t>(g - 1)));
    }
    void MakeGroupList(int g, const QString& name) {
        Group(g).inUse = 0;
        Group(g).number = static_cast<uint16_t>(g);
        Group(g).memberCount = 0;
        recordnames::SetSlotText(Group(g).name, sizeof Group(g).name, name, kErasedTextFiller);
    }
    EMERGENCY_SYSTEM_INFO& System(int i) {
        return *Image().At<EMERGENCY_SYSTEM_INFO>(DIGITAL_EMERGENCY_TABLE.Record(static_cast<size_t>(i - 1)));
    }
    void MakeSystem(int i, int revert) {
        System(i).inUse = 0;
        System(i).number = static_cast<uint8_t>(i);
        System(i).revertChannel = static_cast<uint16_t>(revert);
    }
    std::vector<uint8_t> Snapshot() { return {fixture.Bytes(), fixture.Bytes() + CMachineData::Size()}; }
    std::vector<uint8_t> Bytes(const ImageArea& area) {
        return {Image().Area(area), Image().Area(area) + area.size};
    }

    // The pages close and the reference check runs while the model of the test is still set.
    ~ChannelEnv() { fixture.Finish(); }

    PageFixture fixture;
    CodeplugModelScope scope{QStringLiteral("XR410"), 4, 4, 1, 350.0, 370.0};
};

// A page that shows the zones, scan lists and roam lists (as the list pages do): it counts its reloads.
class ListProbePage : public CSettingsPage {
    Q_OBJECT
public:
    ListProbePage() : CSettingsPage(0, 0) {
        for (const ImageArea& area :
             {ZONE_TABLE, SCAN_LIST_TABLE, ROAM_LIST_TABLE, DIGITAL_EMERGENCY_TABLE}) {
            AddBaselineRange(area.offset, area.size);
        }
    }
    void RefreshFromImage(int) override { ++reloads; }
    int reloads = 0;
};

// The grid page fixture with the channel grids' own gestures: choosing from a cell's list, selecting rows in
// the row-number strip and using its context menu.
template <class Page>
class ChannelPageTest : public GridPageTest<Page, ChannelEnv> {
protected:
    using Base = GridPageTest<Page, ChannelEnv>;
    QComboBox* List() { return Ui::ById<QComboBox>(this->page, Page::kCombo); }
    QComboBox* ToneBox() { return Ui::ById<QComboBox>(this->page, Page::kToneBox); }
    // The list or tone box open over a cell.
    QComboBox* OpenList() { return ToneBox()->isVisible() ? ToneBox() : List(); }
    // Opens the cell's list and chooses the item whose text is given.
    void ChooseCell(int row, int col, const QString& text) {
        ClickCell(this->grid, row, col);
        ASSERT_TRUE(OpenList()->isVisible()) << "row " << row << " column " << col;
        const int item = OpenList()->findText(text);
        ASSERT_GE(item, 0) << text.toStdString();
        ChooseItem(item);
    }
    void ChooseItem(int item) {
        QComboBox* list = OpenList();
        list->setCurrentIndex(item);
        emit list->activated(item);
    }
    // Types a tone into the cell's tone box and leaves it.
    void TypeTone(int row, int col, const QString& text) {
        ClickCell(this->grid, row, col);
        ASSERT_TRUE(ToneBox()->isVisible());
        QLineEdit* edit = ToneBox()->lineEdit();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
        Ui::FocusOut(ToneBox());
    }
    QStringList ListItems(int row, int col) {
        ClickCell(this->grid, row, col);
        QStringList items;
        for (int i = 0; i < List()->count(); ++i) {
            items << List()->itemText(i);
        }
        return items;
    }
    // The channel numbers of the grid's rows, top to bottom (hidden rows included).
    std::vector<int> RowChannels() {
        std::vector<int> numbers;
        for (int row = 1; row <= this->Rows(); ++row) {
            numbers.push_back(this->Cell(row, Page::kNumber).toInt());
        }
        return numbers;
    }
    std::vector<int> ShownChannels() {
        std::vector<int> numbers;
        for (int row = 1; row <= this->Rows(); ++row) {
            if (!this->grid->isRowHidden(row - 1)) {
                numbers.push_back(this->Cell(row, Page::kNumber).toInt());
            }
        }
        return numbers;
    }
    QRect StripSection(int row) {
        QHeaderView* strip = this->grid->verticalHeader();
        return QRect(0, strip->sectionViewportPosition(row - 1), strip->width(), strip->sectionSize(row - 1));
    }
    // Presses the row-number strip at the row, with shift to extend the selection.
    void ClickStrip(int row, Qt::KeyboardModifiers modifiers = {}) {
        this->grid->scrollToItem(this->grid->item(row - 1, 0));
        QTest::mouseClick(this->grid->verticalHeader()->viewport(), Qt::LeftButton, modifiers,
                          StripSection(row).center());
    }
    // Right-clicks the strip at the row and chooses the menu entry with the id; returns the entries' texts
    // and enabled states as "text|1" (empty when no menu opened).
    QStringList UseStripMenu(int row, int entryId) {
        QStringList seen;
        QTimer::singleShot(0, [&seen, entryId] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                return;
            }
            QAction* chosen = nullptr;
            for (QAction* a : menu->actions()) {
                seen << a->text() + (a->isEnabled() ? "|1" : "|0");
                if (a->objectName() == QString::number(entryId) && a->isEnabled()) {
                    chosen = a;
                }
            }
            if (chosen) {
                menu->setActiveAction(chosen);
                chosen->trigger();
            }
            menu->close();
        });
        QWidget* viewport = this->grid->verticalHeader()->viewport();
        const QPoint at = StripSection(row).center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &event);
        PageFixture::ProcessEvents();
        return seen;
    }
    // The search edit above a data column.
    QLineEdit* Search(int column) {
        return this->page->template findChildren<QLineEdit*>(QString::number(CGridFind::kSearchEditId))
            .value(column - 1);
    }
    QStringList Messages() { return this->env.fixture.Prompts().MessageTexts(); }

    // The channel's edit dialog as the user reaches it: the ">>" cell of the row clicked, the dialog's window
    // active with its first control focused; drive runs while it is open and is to close it.
    template <class Dialog>
    void RunDialog(int row, const std::function<void(Dialog*)>& drive) {
        bool ran = false;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog) {
                return;
            }
            ran = true;
            Ui::Focus(dialog->focusWidget());
            drive(dialog);
            if (dialog->isVisible()) {
                dialog->reject();
                ADD_FAILURE() << "the dialog stayed open";
            }
        });
        ClickCell(this->grid, row, Page::kOpenDialog);
        PageFixture::ProcessEvents();
        EXPECT_TRUE(ran) << "no dialog opened";
    }
    // The id of the dialog's control that has the focus (a box's own edit counts as the box).
    static int FocusedId(QWidget* dialog) {
        QWidget* w = dialog->focusWidget();
        while (w && w != dialog && w->objectName().toInt() == 0) {
            w = w->parentWidget();
        }
        return w && w != dialog ? w->objectName().toInt() : 0;
    }
    // Tab from the focused control through every box up to OK, and Return on it.
    static void TabThroughAndOk(QWidget* dialog) {
        for (int step = 0; step < 80 && FocusedId(dialog) != CChanEditDlg::kClose; ++step) {
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        }
        ASSERT_EQ(FocusedId(dialog), CChanEditDlg::kClose) << "Tab never reached OK";
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    }
    static void OkAtOnce(QWidget* dialog) {
        QTest::mouseClick(Ui::ById<QPushButton>(dialog, CChanEditDlg::kClose), Qt::LeftButton);
    }
};

// Sets the first units of a channel's name field as they are given (no terminator added).
inline void SetNameUnits(CHANNEL_INFO& c, const std::vector<uint16_t>& units) {
    std::memcpy(c.name, units.data(), units.size() * sizeof(uint16_t));
}
