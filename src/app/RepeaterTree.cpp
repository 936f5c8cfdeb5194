// The settings tree of the repeater model: the repeater's nodes and one item per configured channel, with the
// channel context menu (add, delete, rename, set as current channel).
#include "app/MainFrame.h"
#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/LangKeyTexts.h"
#include "common/controls/PromptService.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterFiles.h"

#include <QIcon>
#include <QMenu>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>

namespace {

// The repeater's nodes below the root: their key (the item data, also the page type) and caption key.
struct RepeaterNode {
    int key;
    LangKey textKey;
};
// Key 1 is missing here because the root item carries it.
constexpr RepeaterNode kRepeaterNodes[] = {
    {2, "genset"_key}, {3, "netset"_key}, {4, "fanctrl"_key}, {5, "chnset"_key}};
// A channel item's key is its slot plus kFirstChannelItem, so slot 0 has key 6 and slot 3 has key
// 9. Keys below 6 are fixed nodes, which is how the handlers below tell the two apart.
constexpr int kChannelsNode = 5;
constexpr int kFirstChannelItem = 6;

// The picture of a channel item by its kind (1 analog, 2 digital, 3 mixed; plus 3 for the current channel).
QString ChannelPicture(int kind) {
    static const char* const kPictures[] = {"analog_chn_def.ico", "digital_chn_def.ico", "mix_chn_def.ico",
                                            "analog_chn_hl.ico",  "digital_chn_hl.ico",  "mix_chn_hl.ico"};
    // Kinds count from 1 and the table from 0: kind 5, a current digital channel, takes entry 4.
    // Any other kind gives an empty path, and InsertChannelItem() then sets no icon.
    return kind >= 1 && kind <= 6 ? g_strAppDir + QStringLiteral("/pic/") + QLatin1String(kPictures[kind - 1])
                                  : QString();
}

int PictureKind(uint8_t type, bool active) {
    // Any type that is neither analog nor digital counts as mixed, so callers sort out empty slots
    // first. An active mixed channel gives 3 + 3 = 6.
    const int kind = type == kRepeaterChannelAnalog ? 1 : type == kRepeaterChannelDigital ? 2 : 3;
    return active ? kind + 3 : kind;
}

// The repeater's context menu commands.
constexpr int kAddAnalog = 33785;
constexpr int kAddDigital = 33786;
constexpr int kAddMixed = 33787;
constexpr int kDeleteChannel = 33788;
constexpr int kRenameChannel = 33789;
constexpr int kSetActiveChannel = 33804;

} // namespace

// A null item, or one without the role's data, gives 0. No node uses that key, so handlers that
// test for a channel key turn such items away without a null check of their own.
int CMainFrame::RepeaterKeyOf(const QTreeWidgetItem* item) {
    return item ? item->data(0, kRepeaterKeyRole).toInt() : 0;
}

// Walks the whole tree in display order and returns the first item with the key, or null.
QTreeWidgetItem* CMainFrame::FindRepeaterItem(int key) const {
    for (QTreeWidgetItemIterator it(m_pTree); *it; ++it) {
        if (RepeaterKeyOf(*it) == key) {
            return *it;
        }
    }
    return nullptr;
}

// Adds a new root without clearing the tree, so the tree has to be emptied beforehand;
// FindRepeaterItem() would otherwise find the older items first. Signals stay blocked throughout,
// so filling in texts and icons does not look like an edit by the user.
void CMainFrame::RebuildRepeaterTree() {
    const QSignalBlocker block(m_pTree);
    RepeaterData& data = RepeaterFiles::Current();
    auto* root = new QTreeWidgetItem(m_pTree);
    QString caption;
    // If the lookup of the model's caption fails, the fixed text stands in, so the root always has
    // a name.
    root->setText(0, LangLookup(g_nSubTypeLow == 0 ? "hv330"_key : "wk530"_key, &caption)
                         ? caption
                         : QStringLiteral("VTR2160"));
    root->setData(0, kRepeaterKeyRole, 1);
    root->setIcon(0, QIcon(g_strAppDir + QStringLiteral("/pic/grey_folder.ico")));
    for (const RepeaterNode& node : kRepeaterNodes) {
        auto* item = new QTreeWidgetItem(root);
        item->setText(0, LangText(node.textKey));
        item->setData(0, kRepeaterKeyRole, node.key);
        if (node.key == kChannelsNode) {
            item->setIcon(0, QIcon(g_strAppDir + QStringLiteral("/pic/grey_folder.ico")));
        }
    }
    root->setExpanded(true);
    const int active = data.GetActiveChannel();
    for (int slot = 0; slot < kRepeaterChannelSlots; ++slot) {
        const RepeaterChannel* channel = data.GetChannel(slot);
        // An unused slot gets no item. The items' keys come from the slot and not from the
        // position in the tree.
        if (!channel || channel->type == kRepeaterChannelEmpty) {
            continue;
        }
        QTreeWidgetItem* item =
            InsertChannelItem(slot, channel->chn_name, PictureKind(channel->type, slot == active));
        // The bold font goes with the highlighted picture; OnTreeSetActiveChannel() later moves
        // both marks together.
        if (item && slot == active) {
            QFont bold = item->font(0);
            bold.setBold(true);
            item->setFont(0, bold);
        }
    }
}

// Appends a channel item below the channels node and makes it the current item. Returns null when
// the tree has no channels node.
QTreeWidgetItem* CMainFrame::InsertChannelItem(int slot, const QString& name, int pictureKind) {
    QTreeWidgetItem* parent = FindRepeaterItem(kChannelsNode);
    if (!parent) {
        return nullptr;
    }
    // Blockers nest: this one restores the state it found, so signals are still blocked for
    // RebuildRepeaterTree() after the call.
    const QSignalBlocker block(m_pTree);
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, name);
    item->setData(0, kRepeaterKeyRole, slot + kFirstChannelItem);
    // Items are not editable by default, and without this flag the rename command could not open
    // an editor on the item.
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    const QString picture = ChannelPicture(pictureKind);
    if (!picture.isEmpty()) {
        item->setIcon(0, QIcon(picture));
    }
    parent->setExpanded(true);
    m_pTree->setCurrentItem(item);
    return item;
}

void CMainFrame::OnRepeaterTreeMenu(const QPoint& pos) {
    QTreeWidgetItem* item = m_pTree->itemAt(pos);
    if (!item || !IsRepeaterModel()) {
        return;
    }
    // OnRepeaterTreeCommand() works on the current item, so the item under the pointer has to
    // become current before the menu opens.
    m_pTree->setCurrentItem(item);
    const int key = RepeaterKeyOf(item);
    // The root and the first three nodes have no menu. The channels node gets the add menu, and
    // keys from 6 up to the last slot's get the channel commands.
    if (key < kChannelsNode || key > kFirstChannelItem + kRepeaterChannelSlots - 1) {
        return;
    }
    struct Entry {
        int id;
        LangKey textKey;
    };
    static constexpr Entry kAddEntries[] = {
        {kAddAnalog, "analogchn"_key}, {kAddDigital, "digitalchn"_key}, {kAddMixed, "mixedchn"_key}};
    static constexpr Entry kChannelEntries[] = {
        {kDeleteChannel, "delchn"_key}, {kRenameChannel, "rename"_key}, {kSetActiveChannel, "activechn"_key}};
    const auto addEntries = [this](QMenu* to, std::span<const Entry> entries) {
        for (const Entry& entry : entries) {
            QAction* action = to->addAction(LangText(entry.textKey));
            action->setObjectName(QString::number(entry.id));
            const int id = entry.id;
            connect(action, &QAction::triggered, this, AsCommand([this, id] { OnRepeaterTreeCommand(id); }));
        }
    };
    QMenu menu(this);
    if (key == kChannelsNode) {
        QMenu* add = menu.addMenu(LangText("addchn"_key));
        add->setObjectName(QStringLiteral("addchn"));
        addEntries(add, kAddEntries);
    } else {
        addEntries(&menu, kChannelEntries);
    }
    // The position is relative to the viewport, as itemAt() takes it, so it is mapped from there
    // and not from the tree widget.
    menu.exec(m_pTree->viewport()->mapToGlobal(pos));
}

void CMainFrame::OnRepeaterTreeCommand(int id) {
    QTreeWidgetItem* item = m_pTree->currentItem();
    if (!item) {
        return;
    }
    switch (id) {
    case kAddAnalog:
        OnTreeAddChannel(kRepeaterChannelAnalog, item);
        break;
    case kAddDigital:
        OnTreeAddChannel(kRepeaterChannelDigital, item);
        break;
    case kAddMixed:
        OnTreeAddChannel(kRepeaterChannelMixed, item);
        break;
    case kDeleteChannel:
        OnTreeDeleteChannel(item);
        break;
    case kRenameChannel:
        if (const int key = RepeaterKeyOf(item); key >= kFirstChannelItem) {
            // Once the menu has closed, so that its closing does not end the edit at once.
            QTimer::singleShot(0, m_pTree, [this, key] {
                // Looked up again by key because the item may have been deleted before the timer
                // fires; a stored pointer would then dangle.
                if (QTreeWidgetItem* renamed = FindRepeaterItem(key)) {
                    m_pTree->editItem(renamed, 0);
                }
            });
        }
        break;
    case kSetActiveChannel:
        OnTreeSetActiveChannel(item);
        break;
    default:
        break;
    }
}

// Adds a channel of kind 1 to 3 to the data and then to the tree. The item only has to be
// non-null: the new channel goes below the channels node whichever item was passed.
void CMainFrame::OnTreeAddChannel(int kind, QTreeWidgetItem* item) {
    if (!item || kind < 1 || kind > 3) {
        return;
    }
    RepeaterData& data = RepeaterFiles::Current();
    const int slot = data.AddChannel(static_cast<uint8_t>(kind));
    if (slot < 0) {
        Prompt::MessageBox(this, CBase::GetLangText(98751_txt)); // all 16 channels are in use
        return;
    }
    const RepeaterChannel* channel = data.GetChannel(slot);
    QTreeWidgetItem* added = InsertChannelItem(slot, channel->chn_name, PictureKind(channel->type, false));
    // The first channel of an empty configuration becomes the current one at once.
    if (added && data.GetChannelCount() == 1) {
        OnTreeSetActiveChannel(added);
    }
    RefreshChannelList();
    RefreshTitle();
}

// Deletes a channel from the data and the tree and keeps slots, item keys and the current channel
// in step. Only deleting the current channel asks the user first.
void CMainFrame::OnTreeDeleteChannel(QTreeWidgetItem* item) {
    const int key = RepeaterKeyOf(item);
    // Ends here for a null item too, since its key is 0; the channel list can pass one when it
    // finds no item for a slot.
    if (key < kFirstChannelItem) {
        return;
    }
    RepeaterData& data = RepeaterFiles::Current();
    const int slot = key - kFirstChannelItem;
    const int active = data.GetActiveChannel();
    const bool deletingActive = slot == active;
    if (deletingActive) {
        const int answer = Prompt::MessageBox(this, LangText("pactive"_key), LangText("prompt"_key),
                                              Prompt::kYesNo, Prompt::kQuestion);
        if (answer != Prompt::kIdYes) {
            return;
        }
    }
    // Must come before the deletion: the windows of this and the later slots are bound to slot
    // numbers that are about to shift, and a view stores its changes as it closes, which would
    // then reach the wrong channel.
    CloseRepeaterChannelWindows(slot);
    data.DeleteChannel(slot);
    // The current channel moves down with its slot: if 5 is current and slot 2 goes, it becomes 4.
    // Its item keeps the bold font, as its key drops by one as well. A number outside the slots is
    // left alone.
    if (active > slot && active < kRepeaterChannelSlots) {
        data.SetActiveChannel(static_cast<uint8_t>(active - 1));
    }
    // The items after the deleted one name the slots one lower.
    QTreeWidgetItem* parent = item->parent();
    {
        const QSignalBlocker block(m_pTree);
        // With slot 2 deleted, the item with key 9 takes key 8, and so on to the end. This runs
        // before the delete because the item's own position is where the loop starts.
        for (int i = parent->indexOfChild(item) + 1; i < parent->childCount(); ++i) {
            QTreeWidgetItem* next = parent->child(i);
            next->setData(0, kRepeaterKeyRole, RepeaterKeyOf(next) - 1);
        }
        // Deleting the item also takes it out of its parent, which is why the parent was fetched
        // earlier.
        delete item;
    }
    // The first remaining channel takes over and gets the marks in the tree. With no channel left,
    // there is no item to mark and just the stored number returns to 0.
    if (deletingActive) {
        if (parent->childCount() > 0) {
            OnTreeSetActiveChannel(parent->child(0));
        }
        data.SetActiveChannel(0);
    }
    RefreshChannelList();
    RefreshTitle();
}

// Makes the item's channel the current one and moves the bold font and highlighted picture to it.
// Items that are not channels are ignored.
void CMainFrame::OnTreeSetActiveChannel(QTreeWidgetItem* item) {
    const int key = RepeaterKeyOf(item);
    if (key < kFirstChannelItem) {
        return;
    }
    RepeaterData& data = RepeaterFiles::Current();
    const int slot = key - kFirstChannelItem;
    const int previous = data.SetActiveChannel(static_cast<uint8_t>(slot));
    const QSignalBlocker block(m_pTree);
    // Repaints the old and the new item: going from slot 2 to slot 4, key 8 loses the marks and
    // key 10 gains them. The old item may be gone, hence the null check. If both are the same
    // item, it is painted twice with the same result.
    for (QTreeWidgetItem* shown : {FindRepeaterItem(previous + kFirstChannelItem), item}) {
        if (!shown) {
            continue;
        }
        const int shownSlot = RepeaterKeyOf(shown) - kFirstChannelItem;
        const RepeaterChannel* channel = data.GetChannel(shownSlot);
        const bool isActive = shownSlot == slot;
        QFont font = shown->font(0);
        font.setBold(isActive);
        shown->setFont(0, font);
        if (channel) {
            shown->setIcon(0, QIcon(ChannelPicture(PictureKind(channel->type, isActive))));
        }
    }
    RefreshChannelList();
}

// Takes over a name edited in the tree, or puts the stored name back when it is refused.
void CMainFrame::OnRepeaterItemRenamed(QTreeWidgetItem* item) {
    const int key = RepeaterKeyOf(item);
    if (!IsRepeaterModel() || key < kFirstChannelItem) {
        return;
    }
    RepeaterData& data = RepeaterFiles::Current();
    const int slot = key - kFirstChannelItem;
    const RepeaterChannel* channel = data.GetChannel(slot);
    const QString name = item->text(0);
    // Setting the text back below changes the item again; blocked signals keep that from being
    // handled as another rename.
    const QSignalBlocker block(m_pTree);
    if (!channel || name.isEmpty()) {
        item->setText(0, channel ? channel->chn_name : QString());
        return;
    }
    const int other = data.FindChannelByName(name);
    // Finding the name in the channel's own slot is no clash. A name used by another slot and a
    // failed rename get the same message, and the item returns to the stored name.
    if ((other >= 0 && other != slot) || !data.RenameChannel(slot, name)) {
        Prompt::MessageBox(this, LangText("chnexist"_key));
        item->setText(0, channel->chn_name);
        return;
    }
    RefreshChannelList();
    RefreshTitle();
}
