/*
 * Builds a form of fifteen numbers in three groups of five, each bound to one word of the rule
 * record. The bindings carry the values between record and edits, while PageRules steps in after
 * loading and after saving so that an untouched out-of-range value survives. m_loaded holds the
 * stored values between those two steps.
 */
#include "pages/pdt/PdtDial1343eRuleFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/PdtRecords.h"
#include "common/Globals.h"
#include "ui/PageForm.h"

#include <QLineEdit>

namespace {
struct Group {
    int box;
    int caption;
};
constexpr Group kGroups[] = {{1979, 6559_txt}, {1980, 6565_txt}, {1981, 6571_txt}};
constexpr int kFieldsPerGroup = 5;
constexpr int kIdStep = 3;
constexpr int kLabelBase = 2100; // labels of their own, one per field
// Captions of the fields, in record order.
constexpr int kCaptions[] = {6560_txt, 6561_txt, 6562_txt, 6563_txt, 6564_txt, 6566_txt, 6567_txt, 6568_txt,
                             6569_txt, 6570_txt, 6572_txt, 6573_txt, 6574_txt, 6575_txt, 6576_txt};
} // namespace

CPdtDial1343eRuleFrm::CPdtDial1343eRuleFrm() : CFieldPage(6554_txt, 0, {PDT_1343E_RULE_SETTINGS}) {
    CPageForm form(this);
    for (int i = 0; i < kFields; ++i) {
        // A group opens at i = 0, 5 and 10; the fields that follow belong to the group opened
        // last.
        if (i % kFieldsPerGroup == 0) {
            form.Group(kGroups[i / kFieldsPerGroup].box, kGroups[i / kFieldsPerGroup].caption);
        }
        const int edit = kFirstEdit + kIdStep * i;
        form.SpinEdit(edit, edit + 1, kLabelBase + i, kCaptions[i],
                      Bind::Number(VORL_FIELD_AT(PDT_1343E_RULE_INFO, values, i), 1, 9999))
            .Chars(QStringLiteral("0123456789"), 4);
    }
    form.Buttons(kClose, 90008_txt);
}

// A value stored out of range is shown as stored and kept while its edit shows it unchanged.
void CPdtDial1343eRuleFrm::PageRules(PageStep step) {
    auto& rule = *g_pMachineData->At<PDT_1343E_RULE_INFO>(PDT_1343E_RULE_SETTINGS.offset);
    if (step == PageStep::Loaded) {
        for (int i = 0; i < kFields; ++i) {
            m_loaded[i] = rule.values[i];
            // The edits are set up for four digits, so a stored 12000 needs this call to appear
            // whole.
            FieldBinding::SetTextFitting(Ctrl<QLineEdit>(kFirstEdit + kIdStep * i),
                                         QString::number(m_loaded[i]));
        }
    } else if (step == PageStep::Saved) {
        for (int i = 0; i < kFields; ++i) {
            // Text equal to the loaded value counts as untouched, and the loaded word replaces
            // whatever the binding saved. A loaded 12000 still reading "12000" is written back as
            // 12000.
            if (Ctrl<QLineEdit>(kFirstEdit + kIdStep * i)->text() == QString::number(m_loaded[i])) {
                rule.values[i] = m_loaded[i];
            }
        }
    }
}
