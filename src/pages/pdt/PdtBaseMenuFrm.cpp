/*
 * Builds one check box per menu item from two constant tables, and ties each box to its own flag
 * byte of the settings block. The constructor creates the controls and their bindings, so the
 * field page moves the values and no load or save code is needed here. PageRules then greys the
 * items that may not be changed.
 */
#include "pages/pdt/PdtBaseMenuFrm.h"

#include "codeplug/areas/PdtPanelRecords.h"
#include "common/Globals.h"
#include "pages/pdt/PanelOnlyNotice.h"
#include "ui/PageForm.h"

#include <QCheckBox>

#include <array>
#include <cstddef>

namespace {

using M = PDT_MENU_INFO;

// The group boxes: contacts, call log, scan, settings, accessories, short messages.
struct GroupBox {
    int id;
    int caption;
};
// The position in this list is the group number used in kMenu, so group 3 selects box 1969.
// Reordering the entries moves items into other boxes.
constexpr GroupBox kGroups[] = {{1966, 81800_txt}, {1967, 81801_txt}, {1968, 81802_txt},
                                {1969, 81803_txt}, {1970, 81804_txt}, {1971, 81805_txt}};

using Item = CPdtBaseMenuFrm::Item;
// clang-format off
constexpr std::array<Item, CPdtBaseMenuFrm::kItems> kMenu = {{
    {1974, 81750_txt, true, 0},  {1975, 81751_txt, true, 0},  {1976, 81752_txt, false, 0},
    {1977, 81753_txt, true, 1},  {1978, 81754_txt, false, 1}, {1979, 81755_txt, false, 1},
    {1980, 81756_txt, true, 1},
    {1285, 81757_txt, false, 2}, {1981, 81758_txt, false, 2}, {1982, 81759_txt, false, 2},
    {1983, 81760_txt, false, 2}, {1984, 81761_txt, false, 2}, {1985, 81762_txt, false, 2},
    {1986, 81763_txt, false, 2}, {1987, 81764_txt, false, 2}, {1988, 81765_txt, false, 2},
    {1989, 81766_txt, true, 3},  {1990, 81767_txt, true, 3},  {1991, 81768_txt, true, 3},
    {1992, 81769_txt, true, 3},  {1354, 81770_txt, false, 3}, {1993, 81771_txt, false, 3},
    {1366, 81772_txt, false, 3}, {1994, 81773_txt, false, 3}, {1995, 81774_txt, false, 3},
    {1996, 81775_txt, false, 3}, {1997, 81776_txt, false, 3}, {1358, 81777_txt, false, 3},
    {1999, 81778_txt, false, 3}, {2000, 81779_txt, false, 3}, {2001, 81780_txt, false, 3},
    {2002, 81781_txt, false, 3}, {2003, 81782_txt, false, 3}, {2004, 81783_txt, true, 3},
    {2005, 81784_txt, false, 4}, {1078, 81785_txt, false, 4}, {2006, 81786_txt, false, 4},
    {2007, 81787_txt, false, 4},
    {2008, 81788_txt, true, 5},  {2009, 81789_txt, false, 5}, {2010, 81790_txt, false, 5},
    {2011, 81791_txt, true, 5},  {2012, 81792_txt, false, 5}, {2013, 81793_txt, false, 5},
    {2014, 81794_txt, false, 5}, {2015, 81795_txt, false, 5},
}};
// clang-format on

} // namespace

// There is no range check: i must lie between 0 and kItems - 1.
const CPdtBaseMenuFrm::Item& CPdtBaseMenuFrm::ItemAt(int i) {
    return kMenu[static_cast<size_t>(i)];
}

// The outer loop opens a group box and the inner one picks that group's items out of the whole
// table, so the boxes follow the table's order within each group.
CPdtBaseMenuFrm::CPdtBaseMenuFrm() : CFieldPage(6197_txt, 0, {PDT_MENU_SETTINGS}) {
    CPageForm form(this);
    PanelOnlyNotice::Add(form);
    for (int g = 0; g < static_cast<int>(std::size(kGroups)); ++g) {
        form.Group(kGroups[g].id, kGroups[g].caption);
        for (int i = 0; i < kItems; ++i) {
            if (kMenu[static_cast<size_t>(i)].group == g) {
                // The item's position in kMenu, not its control id, selects the byte. Entry 4,
                // with box 1978, is bound to the byte at the offset of items plus 4, so inserting
                // or moving an entry shifts the meaning of the stored bytes.
                form.Check(kMenu[static_cast<size_t>(i)].box, kMenu[static_cast<size_t>(i)].caption,
                           Bind::Check(FieldAt{VORL_FIELD(M, items).offset + static_cast<size_t>(i), 1}));
            }
        }
    }
    // The menu reset time: never shown, its byte passes through.
    form.Hidden();
    form.SpinEdit(kResetTime, kResetSpin, kResetLabel, 81806_txt,
                  Bind::Number(VORL_FIELD(M, resetTime), 0, 30))
        .Chars(QStringLiteral("0123456789"), 2);
    // Ends the hidden stretch; without it the close button would be created hidden as well.
    form.Hidden(false);
    form.Buttons(kClose, 90008_txt);
}

// Greying needs doing once, after the boxes exist. It leaves the check state alone, so a fixed
// item still shows and keeps its stored byte.
void CPdtBaseMenuFrm::PageRules(PageStep step) {
    if (step != PageStep::Init) {
        return;
    }
    for (const Item& item : kMenu) {
        if (item.fixed) {
            Ctrl<QCheckBox>(item.box)->setEnabled(false);
        }
    }
}
