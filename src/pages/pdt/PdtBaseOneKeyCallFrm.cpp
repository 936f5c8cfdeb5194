/*
 * Shows the one-key calls in a record grid whose rows are fixed and whose three columns are edited
 * through lists. The grid base class asks for cell texts, list items and current values, and
 * passes a chosen item's data to CommitItem. The columns depend on each other: the contact's call
 * class decides which actions are offered, and the action decides which messages are. Changes go
 * through the table rules rather than straight into the record, and the areas the rules report are
 * passed on to the base class.
 */
#include "pages/pdt/PdtBaseOneKeyCallFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtMessageRecords.h"
#include "codeplug/areas/PdtRecords.h"
#include "codeplug/areas/PdtSettings.h"
#include "codeplug/rules/PdtMessageRules.h"
#include "codeplug/rules/RecordNames.h"
#include "common/Globals.h"
#include "common/UfApp.h"
#include "common/controls/MSHFlexGrid.h"
#include "pages/pdt/PdtActionText.h"

#include <QComboBox>
#include <QPushButton>

namespace {

using K = PDT_ONE_KEY_CALL_INFO;
using tablerules::PdtCallClass;

constexpr int kContacts = 1024;
constexpr int kNoneText = 6106_txt;

const std::vector<CRecordGridPage::Column> kColumns = {
    {6103_txt, 2000, CRecordGridPage::Editor::List, 0, {}},
    {6104_txt, 2000, CRecordGridPage::Editor::List, 0, {}},
    {6105_txt, 3000, CRecordGridPage::Editor::List, 0, {}},
};

// The index counts from 0, and the reference points into the loaded codeplug data, so that data
// must exist.
const K& Call(int index) {
    return *g_pMachineData->At<K>(PDT_ONE_KEY_CALL_TABLE.Record(static_cast<size_t>(index)));
}

PdtCallClass ClassOf(int contact) {
    return tablerules::PdtContactCallClass(*g_pMachineData, contact);
}

// Contacts count from 1 and their records from 0: contact 1 is record 0. Contact 0 means none and
// must be sorted out by the caller, since the subtraction would turn it into a huge record number.
QString ContactName(int contact) {
    const auto* c =
        g_pMachineData->At<PDT_CONTACT_INFO>(PDT_CONTACT_TABLE.Record(static_cast<size_t>(contact - 1)));
    return recordnames::SlotText(reinterpret_cast<const uint8_t*>(c->name), sizeof c->name);
}

} // namespace

// The quick-text layout is looked up once here, and the shown area and later text lookups use that
// same answer.
CPdtBaseOneKeyCallFrm::CPdtBaseOneKeyCallFrm()
    : CRecordGridPage(6101_txt, 0,
                      // Five fixed entries in slot order: no display-order list is read for them or written.
                      {.table = PDT_ONE_KEY_CALL_TABLE,
                       .numberOffset = 0,
                       .order = PDT_ONE_KEY_CALL_TABLE,
                       .orderWidth = 2,
                       .nameColumn = kEntry,
                       .orderMode = CDisplayOrder::Mode::Slots},
                      kColumns),
      m_bRegional(IsPdtQuickTextExLayout()) {
    // The cells show texts from these tables as well as from the call table, so a change to a
    // contact or message can make the grid out of date.
    AddShownArea(PDT_CONTACT_TABLE);
    AddShownArea(PDT_STATUS_MESSAGE_TABLE);
    AddShownArea(tablerules::PdtQuickTextArea(m_bRegional));
}

void CPdtBaseOneKeyCallFrm::InitControls() {
    CRecordGridPage::InitControls();
    Grid()->SetTextMatrix(0, 0, CUfApp::GetLangText(6102_txt));
    Grid()->SetColWidth(0, 1000);
    // The set of calls is fixed, so there is nothing to add or delete.
    for (int id : {kAdd, kDelete}) {
        Control(id)->hide();
    }
}

// A call is listed even when it has no contact; only the index range counts.
bool CPdtBaseOneKeyCallFrm::RecordListed(int index) const {
    return index >= 0 && index < tablerules::kPdtOneKeyCalls;
}

// An empty cell means the stored value does not fit: a contact without a call class, an action
// that class does not offer, or a message number past the end of its table. The "none" text is
// kept for a value that is really 0 or for an action that takes no message.
QString CPdtBaseOneKeyCallFrm::CellText(int index, int column) const {
    const K& k = Call(index);
    const PdtCallClass cls = ClassOf(k.contact);
    switch (column) {
    case kContact:
        if (k.contact == 0) {
            return CUfApp::GetLangText(kNoneText);
        }
        return cls != PdtCallClass::None ? ContactName(k.contact) : QString();
    case kAction: {
        const int text = PdtActionText(cls, k.action);
        return text != 0 ? CUfApp::GetLangText(text) : QString();
    }
    case kMessage:
        if (PdtActionText(cls, k.action) == 0) {
            return {};
        }
        // With the quick text action, message 0 reads "none", a number up to kPdtQuickTexts shows
        // that text, and a larger one leaves the cell empty.
        if (k.action == K::kQuickText || k.action == K::kStatus) {
            const int last =
                k.action == K::kQuickText ? tablerules::kPdtQuickTexts : tablerules::kPdtStatusMessages;
            if (k.message == 0) {
                return CUfApp::GetLangText(kNoneText);
            }
            if (k.message > last) {
                return {};
            }
            return k.action == K::kQuickText
                       ? tablerules::PdtQuickText(*g_pMachineData, m_bRegional, k.message)
                       : tablerules::PdtStatusText(*g_pMachineData, k.message);
        }
        return CUfApp::GetLangText(kNoneText);
    default:
        return {};
    }
}

// The first item carries 0, so each column can be set back to none. The rest carry the value to
// store, not their place in the list, because unused slots are skipped: if contact 2 has no call
// class, contact 3 directly follows contact 1 but still stores 3.
void CPdtBaseOneKeyCallFrm::FillCellList(int index, int column, QComboBox* list) const {
    const K& k = Call(index);
    list->addItem(CUfApp::GetLangText(kNoneText), 0);
    switch (column) {
    case kContact:
        for (int c = 1; c <= kContacts; ++c) {
            if (ClassOf(c) != PdtCallClass::None) {
                list->addItem(ContactName(c), c);
            }
        }
        break;
    case kAction: {
        const PdtCallClass cls = ClassOf(k.contact);
        // An action without a text for this call class is not offered, the same test that leaves
        // its cell empty in CellText.
        for (int action : {K::kCall, K::kQuickText, K::kStatus, K::kGroupAction}) {
            if (const int text = PdtActionText(cls, action); text != 0) {
                list->addItem(CUfApp::GetLangText(text), action);
            }
        }
        break;
    }
    case kMessage:
        // An action the contact does not offer leaves "none" as the only choice, as do the actions
        // that send no message.
        if (!tablerules::PdtOneKeyActionOffered(ClassOf(k.contact), k.action)) {
            break;
        }
        if (k.action == K::kQuickText) {
            for (int n = 1; n <= tablerules::kPdtQuickTexts; ++n) {
                if (const QString text = tablerules::PdtQuickText(*g_pMachineData, m_bRegional, n);
                    !text.isEmpty()) {
                    list->addItem(text, n);
                }
            }
        } else if (k.action == K::kStatus) {
            for (int s = 1; s <= tablerules::kPdtStatusMessages; ++s) {
                if (const QString text = tablerules::PdtStatusText(*g_pMachineData, s); !text.isEmpty()) {
                    list->addItem(text, s);
                }
            }
        }
        break;
    default:
        break;
    }
}

// Returns the stored value even where CellText shows nothing. For other columns -1 is returned, a
// value no list item carries.
int CPdtBaseOneKeyCallFrm::CellItemData(int index, int column) const {
    const K& k = Call(index);
    switch (column) {
    case kContact:
        return k.contact;
    case kAction:
        return k.action;
    case kMessage:
        return k.message;
    default:
        return -1;
    }
}

// Grid indexes count from 0 and the rules count calls from 1, so index 0 changes call 1. A column
// that is not handled leaves the area set empty.
void CPdtBaseOneKeyCallFrm::CommitItem(int index, int column, int itemData) {
    const int call = index + 1;
    CAreaSet changed;
    if (column == kContact) {
        changed = tablerules::SetPdtOneKeyContact(*g_pMachineData, call, itemData);
    } else if (column == kAction) {
        changed = tablerules::SetPdtOneKeyAction(*g_pMachineData, call, itemData);
    } else if (column == kMessage) {
        changed = tablerules::SetPdtOneKeyMessage(*g_pMachineData, call, itemData);
    }
    AlsoChanged(changed);
}
