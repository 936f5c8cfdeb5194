/*
 * Builds a page that shows the RADIO_INFO record of the image and writes back nothing but its
 * language flags. The tables below tie control numbers to byte offsets, and the same numbers name
 * the controls in the constructor, so both must change together. The constructor creates the
 * controls, InitControls gives them texts, list items and length limits, and LoadControls copies
 * the record into them. Loading needs the items in place, since a value beyond a list's count
 * shows as no choice. SaveControls compares each language box with its byte and stores only the
 * differences.
 */
#include "link/dialogs/RadioInfoFrm.h"

#include "codeplug/AreaMap.h"
#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "common/Base.h"
#include "common/Globals.h"
#include "common/UfApp.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// A text field of the record: its offset and the bytes it may run to (up to the next field).
struct TextField {
    int control;
    size_t offset;
    int bytes;
    // True for one byte per character, ended by a 0 byte; false for the codes that
    // CBase::CodesToString decodes.
    bool ansi;
};
// The lengths leave no gap between neighbours: the serial number at 40 with 34 bytes ends at 74,
// where the hardware text begins.
constexpr TextField kTexts[] = {
    {1023, 40, 34, false},  // serial number
    {1032, 74, 18, false},  // hardware
    {1028, 222, 34, false}, // firmware
    {1031, 122, 34, false}, // programming software version
    {1035, 92, 16, true},   // last programming time
    {1033, 156, 66, false}, // programming data file name
};

struct ListField {
    int control;
    size_t offset;
};
// InitControls pairs these entries with its item lists by position, so an entry added or moved
// here needs the same change there, and its loop counts to five.
constexpr ListField kLists[] = {{1335, 108}, {1336, 110}, {1331, 109}, {1332, 111}, {1334, 120}};

struct LanguageBox {
    int control;
    int text;
    size_t offset;
};
constexpr LanguageBox kLanguages[] = {{1283, 628, 112}, {1284, 629, 113}, {1981, 651, 114}, {1982, 652, 115},
                                      {1983, 653, 116}, {1984, 654, 117}, {3488, 655, 118}, {3517, 656, 119}};

const uint8_t* Info() {
    return g_pMachineData->Area(RADIO_INFO);
}

} // namespace

CRadioInfoFrm::CRadioInfoFrm() : CSettingsPage(600, 92050) {
    AddBaselineRange(RADIO_INFO.offset, RADIO_INFO.size);
    // The grid has to be installed before the first AddEdit or AddList call, because both cast
    // layout() to QGridLayout and add to it at once.
    auto* grid = new QGridLayout(this);
    AddEdit(1016, 604, 1023);
    AddEdit(1027, 605, 1032);
    AddEdit(1021, 606, 1028);
    AddEdit(1026, 607, 1031);
    AddEdit(1022, 608, 1035);
    AddList(1025, 623, 1335);
    AddEdit(1024, 610, 1033);
    AddList(1030, 637, 1336);
    AddList(1029, 624, 1331);
    AddList(1036, 625, 1332);
    AddList(1038, 634, 1334);

    int row = grid->rowCount();
    int column = 0;
    for (const LanguageBox& box : kLanguages) {
        auto* check = new QCheckBox(this);
        check->setObjectName(QString::number(box.control));
        grid->addWidget(check, row, column);
        // Four boxes fill a row, the same four columns that a caption and its three-column field
        // cover; the eight languages take two rows.
        if (++column == 4) {
            column = 0;
            ++row;
        }
    }
    // These three boxes are neither in the grid nor in kLanguages, so loading and saving pass them
    // by.
    for (int id : {1985, 1986, 1987}) {
        auto* hidden = new QCheckBox(this);
        hidden->setObjectName(QString::number(id));
        hidden->setEnabled(false);
        hidden->hide();
    }
    ++row;
    auto button = [&](int id, int col) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::number(id));
        b->setAutoDefault(false);
        grid->addWidget(b, row, col);
        return b;
    };
    button(1066, 0);
    // Hidden but still created, because InitControls sets its text and BindCloseButton is given
    // its number.
    button(1005, 1)->hide();
    button(kHelpButton, 2);
    QPushButton* read = button(1579, 3);
    read->setEnabled(false);
    read->hide();
    BindCloseButton(1066);
    BindCloseButton(1005);
    BindHelpButton();
}

// The new row is the grid's current row count, so the fields appear in the order of the
// constructor's calls. The caption keeps only its text number, in the property langText, which
// InitControls turns into words.
QLineEdit* CRadioInfoFrm::AddEdit(int label, int text, int id) {
    auto* grid = static_cast<QGridLayout*>(layout());
    const int row = grid->rowCount();
    auto* caption = new QLabel(this);
    caption->setObjectName(QString::number(label));
    caption->setProperty("langText", text);
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(id));
    edit->setEnabled(false);
    grid->addWidget(caption, row, 0);
    grid->addWidget(edit, row, 1, 1, 3);
    return edit;
}

// Works as AddEdit does, with a list that stays empty until InitControls fills it.
QComboBox* CRadioInfoFrm::AddList(int label, int text, int id) {
    auto* grid = static_cast<QGridLayout*>(layout());
    const int row = grid->rowCount();
    auto* caption = new QLabel(this);
    caption->setObjectName(QString::number(label));
    caption->setProperty("langText", text);
    auto* list = new QComboBox(this);
    list->setObjectName(QString::number(id));
    list->setEnabled(false);
    grid->addWidget(caption, row, 0);
    grid->addWidget(list, row, 1, 1, 3);
    return list;
}

void CRadioInfoFrm::InitControls() {
    for (QLabel* label : findChildren<QLabel*>()) {
        if (label->property("langText").isValid()) {
            label->setText(CBase::GetLangText(label->property("langText").toInt()));
        }
    }
    Ctrl<QPushButton>(1066)->setText(CBase::GetLangText(90008));
    Ctrl<QPushButton>(1005)->setText(CBase::GetLangText(90001));
    Ctrl<QPushButton>(kHelpButton)->setText(CBase::GetLangText(90040));
    Ctrl<QPushButton>(1579)->setText(CBase::GetLangText(646));
    const bool languagesEditable = CBase::FileExists(g_strAppDir + QStringLiteral("/SetLanguage.txt"));
    for (const LanguageBox& box : kLanguages) {
        auto* check = Ctrl<QCheckBox>(box.control);
        check->setText(CBase::GetLangText(box.text));
        check->setEnabled(languagesEditable);
    }
    const QString none = CBase::GetLangText(90025);
    // An item's position is the stored byte value: a 1 in byte 111 selects UART.
    const QStringList items[] = {
        {CBase::GetLangText(642), CBase::GetLangText(643), CBase::GetLangText(644)},
        {none, QStringLiteral("LED"), CBase::GetLangText(640), CBase::GetLangText(641)},
        {CBase::GetLangText(631), CBase::GetLangText(632), CBase::GetLangText(633)},
        {QStringLiteral("USB"), QStringLiteral("UART"), QStringLiteral("USB&UART"),
         QStringLiteral("Bluetooth")},
        {none, QStringLiteral("GPS"), CBase::GetLangText(630)},
    };
    for (int i = 0; i < 5; ++i) {
        auto* list = Ctrl<QComboBox>(kLists[i].control);
        // Emptied first, so that a second call does not double the items.
        list->clear();
        list->addItems(items[i]);
    }
    // A 34-byte field has room for 17 two-byte codes, one more than the 16 characters allowed; the
    // 18-byte hardware field likewise has 9 for its 8.
    Ctrl<QLineEdit>(1023)->setMaxLength(16);
    Ctrl<QLineEdit>(1032)->setMaxLength(8);
    Ctrl<QLineEdit>(1028)->setMaxLength(16);
}

void CRadioInfoFrm::LoadControls() {
    const uint8_t* info = Info();
    for (const TextField& field : kTexts) {
        QString text;
        const uint8_t* p = info + field.offset;
        if (field.ansi) {
            // A text that starts with 0xFF is shown as empty. Otherwise it ends at the first 0
            // byte or, without one, after the field's 16 bytes, so the read never runs into the
            // next field.
            if (p[0] != 0xFF) {
                int length = 0;
                while (length < field.bytes && p[length] != 0) {
                    ++length;
                }
                text = QString::fromLatin1(reinterpret_cast<const char*>(p), length);
            }
        } else {
            text = CBase::CodesToString(p, field.bytes);
        }
        Ctrl<QLineEdit>(field.control)->setText(text);
    }
    for (const ListField& field : kLists) {
        auto* list = Ctrl<QComboBox>(field.control);
        const int value = info[field.offset];
        // The three-item list at offset 108 shows values 0 to 2; a byte of 3 or 0xFF selects
        // nothing. Lists are not saved, so such a byte is kept.
        list->setCurrentIndex(value < list->count() ? value : -1);
    }
    for (const LanguageBox& box : kLanguages) {
        Ctrl<QCheckBox>(box.control)->setChecked(info[box.offset] != 0);
    }
}

void CRadioInfoFrm::SaveControls() {
    uint8_t* info = g_pMachineData->Area(RADIO_INFO);
    // A box shows a byte other than 0 as marked: only a box the user changed writes 1 or 0, so a byte of
    // another value that nobody touched stays as the radio wrote it.
    for (const LanguageBox& box : kLanguages) {
        const bool marked = Ctrl<QCheckBox>(box.control)->isChecked();
        // The comparison is made at saving: for a stored 5, unmarking the box writes 0, while
        // unmarking and marking it again leaves the 5.
        if (marked != (info[box.offset] != 0)) {
            info[box.offset] = marked ? 1 : 0;
        }
    }
}
