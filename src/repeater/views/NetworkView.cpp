/*
 * Builds the network page, fills it from the current RepeaterData and stores it back. Load puts
 * the data into the controls and empties m_pending; user actions then add the storage keys of what
 * they change. Store reads every control but passes m_pending along, so that only changed keys
 * count. Addresses, arrows and most buttons store at once, while typed text and the slot boxes
 * wait for the next store, at the latest when the window loses focus or closes or Exchange asks. A
 * refused quiet store sets m_bUnstored, which keeps a reactivated window from loading over the
 * user's input.
 */
#include "repeater/views/NetworkView.h"

#include "common/controls/SubSpin.h"
#include "repeater/views/SpinRow.h"
#include "repeater/views/ViewControls.h"
#include "ui/FieldTable.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/LangKeyTexts.h"
#include "common/ModuleIni.h"
#include "common/controls/IpAddressEdit.h"
#include "common/controls/PromptService.h"
#include "platform/SecureRandom.h"
#include "repeater/RepeaterData.h"
#include "repeater/RepeaterExchange.h"
#include "repeater/RepeaterFiles.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

using ViewControls::kIdMax;
using ViewControls::MakeCaption;

namespace {

// A number edit: its caption, character limit and the range its value is clamped to before each store.
struct NumberField {
    int id;
    int captionId;
    LangKey key; // none: the template caption
    // Counted in characters. It may allow more than max, so the clamp is still needed: a port box
    // takes 999999.
    int limit;
    uint32_t min;
    uint32_t max;
    // At 0 the row is built without arrows and step is not used.
    int spinId = 0; // the arrows beside the edit, stepping by step
    uint32_t step = 0;
};

constexpr uint32_t kPortMin = 1024;
constexpr uint32_t kPortMax = 65535;

// The link group's numbers.
constexpr NumberField kLinkNumbers[] = {
    {3004, 3248, "server_port"_key, 6, kPortMin, kPortMax},
    {3005, 3246, "listen_port"_key, 6, kPortMin, kPortMax},
    {1386, 3529, "slot_id0"_key, 8, 0, kIdMax},
    {1387, 3530, "slot_id1"_key, 8, 0, kIdMax},
    {1388, 3543, "beacon_duration"_key, 4, 200, 7000},
    {1389, 3545, "beacon_interval"_key, 5, 10, 600},
    {3580, 3548, "msg_delay"_key, 3, 60, 960, 3581, 60},
};
// The AIS group's numbers: link timers (two of them in seconds, stored in ms) and the registration.
constexpr NumberField kAisNumbers[] = {
    {3534, 3533, "monitor_port"_key, 6, kPortMin, kPortMax},
    {1006, 3535, "rcv_port_bg"_key, 6, kPortMin, kPortMax},
    {1007, 3536, "treq"_key, 2, 1, 20},
    {1008, 3537, "nreq"_key, 1, 1, 7},
    {1013, 3542, "theartbeat"_key, 2, 1, 20},
    {1009, 3538, "tptt_req"_key, 3, 60, 360},
    {1010, 3539, "nptt_req"_key, 1, 1, 5},
    {1011, 3540, "tptt_end"_key, 3, 10, 120},
    {1012, 3541, "nptt_end"_key, 3, 1, 5},
    {3595, 3594, "ais_account"_key, 8, 0, kIdMax},
    {3592, 3598, "ais_server_port"_key, 5, kPortMin, kPortMax},
    {3600, 3599, "ais_reg_period"_key, 3, 1, 255},
};
// The loops in Build and ClampNumbers take up a new row by themselves, but it also needs its entry
// in kControlKeys and its own lines in Load and Store.
constexpr NumberField kT3Numbers[] = {
    {3007, 3252, "ctrlport"_key, 6, kPortMin, kPortMax},
    {3008, 3251, "localrtpport"_key, 6, kPortMin, kPortMax},
    {3583, 3549, {}, 2, 1, 32, 3584, 1}, // caption "Jitter Buffer Number"
};

// The key each control of the view stores: what the user changes in it is written under that key alone.
struct ControlKey {
    int id;
    const char* key;
};
// Buttons that choose one value together share a key, as 3513, 3514 and 3515 do. The boxes that
// unmask a text, 3585 and 3586, are absent because they store nothing, and the arrows are absent
// because OnSpin marks the edit beside them.
constexpr ControlKey kControlKeys[] = {
    {3511, "use_dhcp"},
    {3512, "use_dhcp"},
    {3002, "local_ip"},
    {3306, "mask_ip"},
    {3459, "gateway_ip"},
    {3307, "dns"},
    {3513, "use_as_server"},
    {3514, "use_as_server"},
    {3515, "use_as_server"},
    {3003, "server_ip"},
    {3004, "server_port"},
    {3005, "local_port"},
    {3527, "srv_dn"},
    {3518, "slot_in_wide0"},
    {3519, "slot_in_wide1"},
    {1386, "slot_id0"},
    {1387, "slot_id1"},
    {1388, "beacon_duration"},
    {1389, "beacon_interval"},
    {3043, "encrypt_type"},
    {3578, "encrypt_type"},
    {3579, "encrypt_type"},
    {3582, "encrypt_key"},
    {3580, "msg_delay"},
    {3534, "monitor_port"},
    {1006, "rcv_port_bg"},
    {1007, "treq"},
    {1008, "nreq"},
    {1013, "theartbeat"},
    {1009, "tptt_req"},
    {1010, "nptt_req"},
    {1011, "tptt_end"},
    {1012, "nptt_end"},
    {3590, "en_ais_register"},
    {3595, "ais_account"},
    {3591, "ais_password"},
    {3593, "ais_server_address"},
    {3592, "ais_server_port"},
    {3600, "ais_reregister_period"},
    {3009, "snmp_manager_address"},
    {3010, "snmp_trap_address"},
    {3547, "snmp_community"},
    {3006, "t3_controller_ip"},
    {3551, "t3_controller_dn"},
    {3007, "t3_ctrl_rtp_rx_port"},
    {3008, "bsci_rtp_rx_port"},
    {3583, "t3_jitter_buf_num"},
};

// Null means that the control stores nothing. An object name that is no number converts to 0,
// which is not in the table, so such a control ends up here as well.
const char* KeyOf(int id) {
    for (const ControlKey& control : kControlKeys) {
        if (control.id == id) {
            return control.key;
        }
    }
    return nullptr;
}

constexpr int kMsPerSecond = 1000;
// A hex digit holds four bits: 40 / 4 is 10 digits and 128 / 4 is 32.
constexpr int k40BitDigits = 10;
constexpr int k128BitDigits = 32;
constexpr int kKeyCapacity = 63;
constexpr int kDomainNameMax = 254;
constexpr int kCommunityMax = 127;
constexpr int kTextCapacity = 63;

// Link states: what a choice of the user enables and fills in.
enum LinkState {
    // These are actions applied to the controls, not a current state; the view does not remember
    // the last one. The first two answer the address mode, the next three the link mode and the
    // rest the encryption, so one of each can be in force together.
    kDhcp = 0,
    kStaticAddress = 1,
    kNoLink = 2,
    kClient = 3,
    kServer = 4,
    kEncryption = 5,
    kKey40 = 6,
    kKey128 = 7,
};

// The validator accepts the empty text too, which Store reads as 0. The range is not enforced here
// but in ClampNumbers.
QLineEdit* NumberEdit(QWidget* parent, const NumberField& field) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(field.id));
    edit->setMaxLength(field.limit);
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

// Makes a random key of bits / 8 bytes, written as two digits each: 40 bits give 5 bytes and 10
// digits. The buffer holds 16 bytes, so bits must not exceed 128. If the random source fails, the
// result is empty.
QString HexKey(int bits) {
    std::array<uint8_t, 16> bytes{};
    const std::span<uint8_t> key(bytes.data(), static_cast<size_t>(bits / 8));
    if (!SecureRandom::Fill(key)) {
        return {};
    }
    QString text;
    for (uint8_t b : key) {
        // The fixed width keeps leading zeros, so 7 becomes 07 and the key always has its full
        // length.
        text += QString::asprintf("%02X", b);
    }
    return text;
}

// True for the empty text, so the caller must check the length as well. Comparing code units
// admits plain ASCII digits and letters and no other script's digits.
bool IsHex(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f');
    });
}

} // namespace

// Load looks the controls up by id and uses them unchecked, so they must all exist first.
NetworkView::NetworkView(QWidget* parent) : RepeaterView(3, parent) {
    Build();
    Load();
}

QString NetworkView::Caption() const {
    return LangText("netset"_key);
}

// This and the next three lookups give null for an id that is missing or belongs to another kind
// of control. Their callers mostly use the result unchecked, so ids must match what Build creates.
QRadioButton* NetworkView::Radio(int id) const {
    return findChild<QRadioButton*>(QString::number(id));
}

QLineEdit* NetworkView::Edit(int id) const {
    return findChild<QLineEdit*>(QString::number(id));
}

CIpAddressEdit* NetworkView::Address(int id) const {
    return findChild<CIpAddressEdit*>(QString::number(id));
}

QCheckBox* NetworkView::Check(int id) const {
    return findChild<QCheckBox*>(QString::number(id));
}

void NetworkView::ShowNumber(int id, uint32_t value) {
    // A stored value longer than the edit takes is shown whole, never cut, and kept until the user changes
    // it.
    FieldBinding::SetTextFitting(Edit(id), QString::number(value));
}

// Ids are looked up as plain widgets, so one list can mix edits, buttons and groups; an id without
// a widget is skipped. Disabling leaves the value in place, and Store still reads it.
void NetworkView::Enable(std::initializer_list<int> ids, bool enable) {
    for (int id : ids) {
        if (QWidget* w = findChild<QWidget*>(QString::number(id))) {
            w->setEnabled(enable);
        }
    }
}

void NetworkView::Build() {
    // Two columns in a scrolled page: addresses and the link on the left, AIS, SNMP and T3 on the right.
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget(scroll);
    auto* columns = new QHBoxLayout(inner);
    auto* page = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(page);
    columns->addLayout(right);
    columns->addStretch(1);
    scroll->setWidget(inner);
    outer->addWidget(scroll);
    // Buttons exclude each other only within their group, so choosing an address mode does not
    // clear the link mode or the key length.
    const auto radio = [this](int id, LangKey key, QButtonGroup* group) {
        auto* button = new QRadioButton(LangText(key), this);
        button->setObjectName(QString::number(id));
        group->addButton(button);
        return button;
    };
    const auto address = [this](QFormLayout* form, int id, int captionId, const QString& caption) {
        auto* edit = new CIpAddressEdit(this);
        edit->setObjectName(QString::number(id));
        form->addRow(MakeCaption(this, captionId, caption), edit);
        // An address is stored at each edit of the user's. textEdited does not follow text set by
        // setText.
        connect(edit, &QLineEdit::textEdited, this, [this, id] {
            Mark(id);
            StoreQuietly();
        });
        return edit;
    };
    const auto numbers = [this](QFormLayout* form, const NumberField& field) {
        const QString caption =
            field.key ? LangText(field.key) : QStringLiteral("Jitter Buffer Number"); // template caption
        QLineEdit* edit = NumberEdit(this, field);
        if (!field.spinId) {
            form->addRow(MakeCaption(this, field.captionId, caption), edit);
            return;
        }
        CSubSpin* spin = nullptr;
        form->addRow(MakeCaption(this, field.captionId, caption),
                     SpinRow::Numeric(edit, field.spinId, field.min, field.max, field.step, &spin));
        // A step of the arrows is the user's change and is stored at once.
        const int id = field.id;
        connect(spin, &CSubSpin::Stepped, this, [this, id] { OnSpin(id); });
    };
    // No signal is connected here: the loop near the end of Build finds these edits by their id
    // and marks their key.
    const auto text = [this](QFormLayout* form, int id, int captionId, LangKey key, int limit) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(id));
        edit->setMaxLength(limit);
        form->addRow(MakeCaption(this, captionId, LangText(key)), edit);
        return edit;
    };
    // A masked edit with a box that shows its text while ticked.
    const auto secret = [this](QFormLayout* form, QLineEdit* edit, int showId) {
        // Ticking the box changes how the text is displayed and nothing else; it marks no key.
        edit->setEchoMode(QLineEdit::Password);
        auto* show = new QCheckBox(LangText("showkey"_key), this);
        show->setObjectName(QString::number(showId));
        connect(show, &QCheckBox::toggled, edit,
                [edit](bool on) { edit->setEchoMode(on ? QLineEdit::Normal : QLineEdit::Password); });
        form->addRow(QString(), show);
    };

    // Address mode: always shown.
    auto* addressForm = new QFormLayout;
    auto* addressMode = new QButtonGroup(this);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(radio(3511, "dhcp"_key, addressMode));
    modeRow->addWidget(radio(3512, "staticip"_key, addressMode));
    modeRow->addStretch(1);
    addressForm->addRow(modeRow);
    address(addressForm, 3002, 3245, LangText("local_ip"_key));
    address(addressForm, 3306, 3312, LangText("mask"_key));
    address(addressForm, 3459, 3249, LangText("gateway"_key));
    address(addressForm, 3307, 3313, QStringLiteral("DNS"));
    page->addLayout(addressForm);

    // Link mode, time slots, beacon and link encryption.
    auto* link = new QGroupBox(LangText("netcfg"_key), this);
    link->setObjectName(QStringLiteral("3516"));
    auto* linkForm = new QFormLayout(link);
    auto* linkMode = new QButtonGroup(this);
    auto* linkRow = new QHBoxLayout;
    linkRow->addWidget(radio(3513, "asclient"_key, linkMode));
    linkRow->addWidget(radio(3514, "asserver"_key, linkMode));
    linkRow->addWidget(radio(3515, "none_link"_key, linkMode));
    linkRow->addStretch(1);
    linkForm->addRow(linkRow);
    address(linkForm, 3003, 3247, LangText("server_ip"_key));
    // The rows are taken by index: 0 and 1 are the ports, 2 and 3 the slot ids, 4 and 5 the beacon
    // and 6 the message delay. Reordering kLinkNumbers would move boxes to the wrong place on the
    // page.
    numbers(linkForm, kLinkNumbers[0]);
    numbers(linkForm, kLinkNumbers[1]);
    QLineEdit* serverName = text(linkForm, 3527, 3528, "srv_dn"_key, kDomainNameMax + 1);
    // All ids follow from the slot number: slot 1 gets group 3532, box 3519 and table row 3, which
    // is edit 1387.
    for (int slot = 0; slot < 2; ++slot) {
        auto* box = new QGroupBox(LangText(slot == 0 ? "slot0"_key : "slot1"_key), link);
        box->setObjectName(QString::number(3531 + slot));
        auto* form = new QFormLayout(box);
        auto* wide = new QCheckBox(LangText(slot == 0 ? "slot_wide0"_key : "slot_wide1"_key), box);
        wide->setObjectName(QString::number(3518 + slot));
        form->addRow(wide);
        const NumberField& id = kLinkNumbers[2 + slot];
        form->addRow(MakeCaption(box, id.captionId, LangText(id.key)), NumberEdit(box, id));
        linkForm->addRow(box);
    }
    numbers(linkForm, kLinkNumbers[4]);
    numbers(linkForm, kLinkNumbers[5]);
    auto* encrypt = new QCheckBox(LangText("encrypt"_key), this);
    encrypt->setObjectName(QStringLiteral("3043"));
    linkForm->addRow(encrypt);
    // The key length buttons are never shown: ticking the box gives a 40-bit key, a loaded 128-bit key keeps
    // its length.
    auto* keyLength = new QButtonGroup(this);
    radio(3578, {}, keyLength)->setText(QStringLiteral("40 bits"));
    radio(3579, {}, keyLength)->setText(QStringLiteral("128 bits"));
    // Hidden buttons still carry the choice: Store takes encrypt_type from whichever is checked,
    // and OnEncryptClicked asks them whether a length was chosen already.
    Radio(3578)->hide();
    Radio(3579)->hide();
    auto* key = new QLineEdit(this);
    key->setObjectName(QStringLiteral("3582"));
    key->setMaxLength(k128BitDigits);
    key->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9A-Fa-f]*")), key));
    linkForm->addRow(MakeCaption(this, 3044, LangText("encryptkey"_key)), key);
    secret(linkForm, key, 3585);
    numbers(linkForm, kLinkNumbers[6]);
    page->addWidget(link);
    page->addStretch(1);

    // AIS registration and the link timers.
    auto* ais = new QGroupBox(this);
    ais->setObjectName(QStringLiteral("3517"));
    auto* aisForm = new QFormLayout(ais);
    // Rows 0 to 8 stand above the registration box and rows 9 to 11 below it, around the password
    // and the server address, so this table's order matters too.
    for (int i = 0; i < 9; ++i) {
        numbers(aisForm, kAisNumbers[i]);
    }
    auto* register_ = new QCheckBox(LangText("ais_register"_key), this);
    register_->setObjectName(QStringLiteral("3590"));
    aisForm->addRow(register_);
    numbers(aisForm, kAisNumbers[9]);
    QLineEdit* password = text(aisForm, 3591, 3596, "aispassword"_key, kTextCapacity);
    secret(aisForm, password, 3586);
    address(aisForm, 3593, 3597, LangText("ais_server_ip"_key));
    numbers(aisForm, kAisNumbers[10]);
    numbers(aisForm, kAisNumbers[11]);
    right->addWidget(ais);

    auto* snmp = new QGroupBox(QStringLiteral("SNMP"), this);
    snmp->setObjectName(QStringLiteral("3523"));
    auto* snmpForm = new QFormLayout(snmp);
    address(snmpForm, 3009, 3253, LangText("snmp_manager_ip"_key));
    address(snmpForm, 3010, 3254, LangText("snmp_trap_ip"_key));
    text(snmpForm, 3547, 3546, "snmp_community"_key, kCommunityMax);
    right->addWidget(snmp);

    auto* t3 = new QGroupBox(LangText("t3cfg"_key), this);
    t3->setObjectName(QStringLiteral("3522"));
    auto* t3Form = new QFormLayout(t3);
    address(t3Form, 3006, 3250, LangText("ctrlip"_key));
    QLineEdit* controllerName = text(t3Form, 3551, 3550, "ctrl_dn"_key, kDomainNameMax + 1);
    for (const NumberField& field : kT3Numbers) {
        numbers(t3Form, field);
    }
    right->addWidget(t3);
    right->addStretch(1);

    // Groups switched by module.ini; a hidden group gives its room to the groups below it. Hidden values are
    // still stored from their controls.
    link->setVisible(ModuleIni::GetModuleValue(QStringLiteral("addipsl")) == 1);
    ais->setVisible(ModuleIni::GetModuleValue(QStringLiteral("addais")) == 1);
    // Remembered because Load may show the group later although the module value hides it.
    m_bSnmpShown = ModuleIni::GetModuleValue(QStringLiteral("snmp")) == 1;
    snmp->setVisible(m_bSnmpShown);
    t3->setVisible(ModuleIni::GetModuleValue(QStringLiteral("t3")) == 1);

    const struct {
        int id;
        int state;
    } kClicks[] = {{3511, kDhcp},   {3512, kStaticAddress}, {3513, kClient}, {3514, kServer},
                   {3515, kNoLink}, {3578, kKey40},         {3579, kKey128}};
    for (const auto& click : kClicks) {
        // The id and the state are copied into the handler, since kClicks is a local of Build and
        // is gone when the button is clicked.
        const int id = click.id;
        const int state = click.state;
        // The state is applied between marking and storing because it may change and mark further
        // settings: DHCP can change the link mode, and no link clears the slot boxes. All of that
        // then goes with the same store.
        connect(Radio(id), &QAbstractButton::clicked, this, [this, id, state] {
            Mark(id);
            ApplyLinkState(state);
            StoreQuietly();
        });
    }
    connect(encrypt, &QAbstractButton::clicked, this, &NetworkView::OnEncryptClicked);
    connect(register_, &QAbstractButton::clicked, this, [this] {
        Mark(3590);
        StoreQuietly();
    });
    // What the user types or ticks is stored under its key, and only that.
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        // Typing only marks the key, and the text waits for the next store. The address edits are
        // line edits too but were connected when they were made, so they are left out here.
        if (const char* key = KeyOf(edit->objectName().toInt());
            key && !qobject_cast<CIpAddressEdit*>(edit)) {
            connect(edit, &QLineEdit::textEdited, this, [this, key] { m_pending.Add(key); });
        }
    }
    for (int id : {3518, 3519}) {
        // Marked without a store of their own, like typed text.
        connect(Check(id), &QAbstractButton::clicked, this, [this, id] { Mark(id); });
    }
    // A server name replaces the server address, whose edit is enabled only while the name is
    // empty. textChanged is used because it also follows text the program sets, so a loaded name
    // counts as well as a typed one.
    connect(serverName, &QLineEdit::textChanged, this,
            [this](const QString& name) { Enable({3003}, name.isEmpty()); });
    connect(controllerName, &QLineEdit::textChanged, this,
            [this](const QString& name) { Enable({3006}, name.isEmpty()); });
}

// The activity of the window can be followed only once the view sits in its QMdiSubWindow; with
// another parent nothing is connected, and stores on losing focus do not happen.
void NetworkView::Opened() {
    if (auto* window = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        connect(window, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates before, Qt::WindowStates now) {
                    // The exclusive or leaves the bits that changed, so maximising a window that
                    // stays active does not count as a change of activity.
                    if ((before ^ now) & Qt::WindowActive) {
                        OnActiveChanged(now & Qt::WindowActive);
                    }
                });
    }
}

// Coming back to the window shows the current data afresh, unless the last quiet store was
// refused: Load would then overwrite the user's input and empty m_pending. Leaving the window
// stores what waits.
void NetworkView::OnActiveChanged(bool active) {
    if (active) {
        if (!m_bUnstored) {
            Load();
        }
    } else if (!m_pending.IsEmpty()) {
        StoreQuietly();
    }
}

// The window closes whether or not the store succeeds. When the whole frame is closing, the
// conditions stop before Store, so nothing is stored or told here.
void NetworkView::closeEvent(QCloseEvent* event) {
    QString error;
    if (!g_bFrameClosing && !m_pending.IsEmpty() && !Store(&error)) {
        Prompt::MessageBox(this, error); // what could not be stored is named before the window goes
    }
    RepeaterView::closeEvent(event);
}

// A load asked for from outside gives up a refused input, which is why m_bUnstored is cleared
// first. A store that fails is told to the user here and its reason is handed on through error.
bool NetworkView::Exchange(bool store, QString* error) {
    if (!store) {
        m_bUnstored = false;
        Load();
        return true;
    }
    if (m_pending.IsEmpty()) {
        return true; // nothing the user changed waits to be stored
    }
    QString why;
    if (!Store(&why)) {
        Prompt::MessageBox(this, why);
        if (error) {
            *error = why;
        }
        return false;
    }
    return true;
}

void NetworkView::ApplyLinkState(int state) {
    switch (state) {
    case kDhcp:
        // With DHCP the four addresses cannot be edited and server mode cannot be chosen.
        Enable({3514, 3002, 3306, 3459, 3307}, false);
        // A server button that was already checked would stay chosen although disabled, so the
        // link mode moves to client. The nested call ends there, as kClient applies no further
        // state.
        if (Radio(3514)->isChecked()) {
            Radio(3513)->setChecked(true);
            ApplyLinkState(kClient);
            // While loading, the switch changes only what is shown, and the stored link mode is
            // not marked as changed.
            if (!m_bLoading) {
                Mark(3513); // the user's choice of DHCP turned the server into a client
            }
        }
        break;
    case kStaticAddress:
        Enable({3514, 3002, 3306, 3459, 3307}, true);
        break;
    case kNoLink:
        Enable({3003, 3004, 3005, 3531, 3532, 1386, 1387, 3527, 1388, 1389}, false);
        for (int id : {3518, 3519}) {
            if (Check(id)->isChecked()) {
                Check(id)->setChecked(false);
                // setChecked does not emit clicked, so the connection made in Build does not mark
                // the key; it has to be done by hand.
                Mark(id);
            }
        }
        break;
    case kClient:
        Enable({3003, 3004, 3531, 3532, 1386, 1387, 3527, 1388, 1389}, true);
        Enable({3005}, false);
        // The line above has just enabled the address, so the rule that a server name takes its
        // place must be applied again afterwards.
        if (!Edit(3527)->text().isEmpty()) {
            Enable({3003}, false);
        }
        break;
    case kServer:
        // A server needs no address, port or name of another server, but it does need its own
        // listening port, which a client has disabled.
        Enable({3003, 3004, 3527}, false);
        Enable({3005, 3531, 3532, 1386, 1387, 1388, 1389}, true);
        break;
    case kEncryption:
        Enable({3578, 3579, 3582, 3585}, Check(3043)->isChecked());
        break;
    case kKey40:
    case kKey128:
        // The key's text is marked only if it changed. The length itself is stored under another
        // key, which the caller marks.
        if (SetKeyLength(state == kKey40 ? k40BitDigits : k128BitDigits)) {
            Mark(3582);
        }
        break;
    default:
        break;
    }
}

// Fits the key to the given length and returns whether it changed. An empty key is replaced by a
// random one, a short one is filled up with F and a long one is cut: ABC becomes ABCFFFFFFF for 10
// digits, and a 32-digit key keeps its first 10. If no random key could be made, the text stays
// empty.
bool NetworkView::SetKeyLength(int digits) {
    QLineEdit* key = Edit(3582);
    const QString before = key->text();
    QString text = before;
    if (text.isEmpty()) {
        text = HexKey(digits * 4); // two digits a byte
    } else if (text.size() < digits) {
        text += QString(digits - text.size(), QLatin1Char('F'));
    } else {
        text.truncate(digits);
    }
    // setText cuts to the length limit, so the limit has to grow first: going from 10 to 32 digits
    // would otherwise lose the 22 added ones. The final limit is set once the new text is in.
    key->setMaxLength(std::max<int>(digits, static_cast<int>(key->text().size())));
    key->setText(text);
    key->setMaxLength(digits);
    return text != before;
}

// On a first tick no length button is checked, so the first store still writes encrypt_type 0.
// Then a 40-bit key is made and stored, and only after that is its button checked, which turns the
// type into 1. On later ticks a length is already chosen and the first store is enough.
void NetworkView::OnEncryptClicked() {
    Mark(3043);
    ApplyLinkState(kEncryption);
    StoreQuietly();
    if (Check(3043)->isChecked() && !Radio(3578)->isChecked() && !Radio(3579)->isChecked()) {
        ApplyLinkState(kKey40);
        StoreQuietly();
        Radio(3578)->setChecked(true);
        // A store that succeeds empties m_pending, so the type has to be marked again before the
        // last one.
        Mark(3578);
        StoreQuietly(); // the new key is stored with its length
    }
}

void NetworkView::OnSpin(int id) {
    if (id == 3580) {
        // The message delay goes in whole steps of 60 ms.
        QLineEdit* delay = Edit(3580);
        // The division cuts down to a multiple of 60: 130 becomes 120. Anything under 60 gives 0
        // and is raised to 60.
        const uint32_t value = delay->text().toUInt() / 60 * 60;
        delay->setText(QString::number(value == 0 ? 60 : value));
    }
    Mark(id);
    StoreQuietly();
}

// An id without a storage key is ignored, so callers need not check.
void NetworkView::Mark(int id) {
    if (const char* key = KeyOf(id)) {
        m_pending.Add(key);
    }
}

// The click on 3590 does not call this itself; it gets here through Store, which ends by bringing
// these controls in line with the box.
void NetworkView::EnableAis() {
    const bool on = Check(3590)->isChecked();
    Enable({3595, 3591, 3586, 3593, 3592, 3600}, on);
}

// Store runs this before reading the boxes, so that a changed number is in range when it is read
// and narrowed: 999999 in a port box becomes 65535, the largest a uint16_t holds, and 80 becomes
// 1024.
void NetworkView::ClampNumbers() {
    // A number the user left alone is kept as it is stored, within the box's range or not.
    const auto clamp = [this](const NumberField& field) {
        if (!m_pending.Covers(KeyOf(field.id))) {
            return;
        }
        ViewControls::ShowClamped(Edit(field.id), field.min, field.max);
    };
    for (const NumberField& field : kLinkNumbers) {
        // A server port of 0 is refused by name rather than turned into another port behind the user's back.
        if (field.id != 3004 || Edit(3004)->text().toULongLong() != 0) {
            clamp(field);
        }
    }
    for (const NumberField& field : kAisNumbers) {
        clamp(field);
    }
    for (const NumberField& field : kT3Numbers) {
        clamp(field);
    }
}

// m_bLoading blocks quiet stores while the controls are half filled. If the network settings
// cannot be read, their controls keep what they show, and the timers are loaded all the same.
void NetworkView::Load() {
    const RepeaterData& data = RepeaterFiles::Current();
    m_bLoading = true;
    RepeaterNetSettings net;
    if (data.GetNetSettings(net)) {
        Address(3002)->SetAddress(net.local_ip);
        Address(3306)->SetAddress(net.mask_ip);
        Address(3459)->SetAddress(net.gateway_ip);
        Address(3307)->SetAddress(net.dns);
        Address(3003)->SetAddress(net.server_ip);
        ShowNumber(3004, net.server_port);
        ShowNumber(3005, net.local_port);
        Check(3518)->setChecked(net.slot_in_wide0 == 1);
        Check(3519)->setChecked(net.slot_in_wide1 == 1);
        ShowNumber(1386, net.slot_id0);
        ShowNumber(1387, net.slot_id1);
        // The server name has to be in place before the link mode is applied below, because
        // kClient looks at it to decide whether the address can be edited.
        FieldBinding::SetTextFitting(Edit(3527), net.srv_dn);
        FieldBinding::SetTextFitting(Edit(3551), net.t3_controller_dn);
        ShowNumber(1388, net.beacon_duration);
        ShowNumber(1389, net.beacon_interval);
        // 0 is a client and 1 a server; any other value selects no link, which Store writes as 2.
        if (net.use_as_server == 0) {
            Radio(3513)->setChecked(true);
            ApplyLinkState(kClient);
        } else if (net.use_as_server == 1) {
            Radio(3514)->setChecked(true);
            ApplyLinkState(kServer);
        } else {
            Radio(3515)->setChecked(true);
        }
        // The address mode comes after the link mode, since DHCP must see a loaded server choice
        // to turn it into a client.
        Radio(net.use_dhcp != 0 ? 3511 : 3512)->setChecked(true);
        ApplyLinkState(net.use_dhcp != 0 ? kDhcp : kStaticAddress);
        // The stored key is shown whole, whatever its length: the length of the key type is asked of a key
        // the user types or a key the box's tick makes.
        QLineEdit* key = Edit(3582);
        const bool long_ = net.encrypt_type == 2;
        key->setMaxLength(long_ ? k128BitDigits : k40BitDigits);
        FieldBinding::SetTextFitting(key, net.encrypt_key);
        ShowNumber(3580, net.msg_delay);
        QCheckBox* encrypt = Check(3043);
        // Type 1 goes with the 40-bit key and type 2 with the 128-bit key. The box must be settled
        // before kEncryption is applied, which enables the key controls from it.
        if (net.encrypt_type == 1 || net.encrypt_type == 2) {
            encrypt->setChecked(true);
            Radio(long_ ? 3579 : 3578)->setChecked(true);
        } else if (net.encrypt_type == 0 && encrypt->isChecked()) {
            encrypt->setChecked(false);
        }
        ApplyLinkState(kEncryption);
        Address(3006)->SetAddress(net.t3_controller_ip);
        ShowNumber(3007, net.t3_ctrl_rtp_rx_port);
        ShowNumber(3008, net.bsci_rtp_rx_port);
        Address(3009)->SetAddress(net.snmp_manager_address);
        Address(3010)->SetAddress(net.snmp_trap_address);
        FieldBinding::SetTextFitting(Edit(3547), net.snmp_community);
        // A stored community the repeater cannot take would stop every write of the configuration: the group
        // shows while the view is open, so that the user can mend it, even where module.ini hides it.
        if (!m_bSnmpShown && !RepeaterExchange::IsValidCommunity(net.snmp_community)) {
            m_bSnmpShown = true;
            findChild<QGroupBox*>(QStringLiteral("3523"))->setVisible(true);
        }
        ShowNumber(3583, net.t3_jitter_buf_num);
    }
    RepeaterNetTimers timers;
    data.GetNetTimers(timers);
    ShowNumber(3534, timers.monitor_port);
    ShowNumber(1006, timers.rcv_port_bg);
    // Whole seconds are shown, so 2500 ms appears as 2. The remainder is not lost as long as the
    // user leaves the box alone, because its key is then not marked.
    ShowNumber(1007, timers.treq / kMsPerSecond);
    ShowNumber(1008, timers.nreq);
    ShowNumber(1013, timers.theartbeat / kMsPerSecond);
    ShowNumber(1009, timers.tptt_req);
    ShowNumber(1010, timers.nptt_req);
    ShowNumber(1011, timers.tptt_end);
    ShowNumber(1012, timers.nptt_end);
    Check(3590)->setChecked(timers.en_ais_register == 1);
    ShowNumber(3595, timers.ais_account);
    FieldBinding::SetTextFitting(Edit(3591), timers.ais_password);
    Address(3593)->SetAddress(timers.ais_server_address);
    ShowNumber(3592, timers.ais_server_port);
    ShowNumber(3600, timers.ais_reregister_period);
    EnableAis();
    m_bLoading = false;
    // The controls now show the stored data, so no change is left waiting; input that was not
    // stored before is dropped with it.
    m_pending.Clear();
}

// For stores the user did not ask for. A refusal gives no message here: it is only remembered in
// m_bUnstored, while the changes stay in m_pending for Exchange or closeEvent to try again and
// report.
void NetworkView::StoreQuietly() {
    if (m_bLoading) {
        return;
    }
    m_bUnstored = !Store(nullptr);
}

// Reads all controls into the two groups, checks the network settings and passes both groups on
// with the changed keys. Returns false if the network settings were refused, with the text for the
// user in error unless that is null.
bool NetworkView::Store(QString* error) {
    ClampNumbers();
    // Text that is empty or no number reads as 0, so an emptied server port meets the check for 0
    // below.
    const auto number = [this](int id) { return static_cast<uint32_t>(Edit(id)->text().toULongLong()); };
    RepeaterNetSettings net;
    net.local_ip = Address(3002)->Address();
    net.mask_ip = Address(3306)->Address();
    net.gateway_ip = Address(3459)->Address();
    net.dns = Address(3307)->Address();
    net.server_ip = Address(3003)->Address();
    net.server_port = number(3004);
    net.local_port = number(3005);
    net.use_dhcp = Radio(3511)->isChecked() ? 1 : 0;
    net.use_as_server = Radio(3514)->isChecked() ? 1 : Radio(3513)->isChecked() ? 0 : 2;
    net.slot_in_wide0 = Check(3518)->isChecked() ? 1 : 0;
    net.slot_in_wide1 = Check(3519)->isChecked() ? 1 : 0;
    net.slot_id0 = number(1386);
    net.slot_id1 = number(1387);
    net.srv_dn = Edit(3527)->text().left(kDomainNameMax);
    net.t3_controller_dn = Edit(3551)->text().left(kDomainNameMax);
    net.beacon_duration = number(1388);
    net.beacon_interval = number(1389);
    const bool encrypt = Check(3043)->isChecked();
    // A ticked box without a chosen length counts as 0. OnEncryptClicked passes through this state
    // while it makes the first key.
    net.encrypt_type = !encrypt ? 0 : Radio(3578)->isChecked() ? 1 : Radio(3579)->isChecked() ? 2 : 0;
    net.encrypt_key = Edit(3582)->text().left(kKeyCapacity);
    net.msg_delay = number(3580);
    net.t3_controller_ip = Address(3006)->Address();
    net.t3_ctrl_rtp_rx_port = number(3007);
    net.bsci_rtp_rx_port = number(3008);
    net.snmp_manager_address = Address(3009)->Address();
    net.snmp_trap_address = Address(3010)->Address();
    net.snmp_community = Edit(3547)->text();
    net.t3_jitter_buf_num = static_cast<uint16_t>(number(3583));

    // The first setting the repeater could not work with, named by its caption.
    QString refused;
    QString reason;
    // An empty refused is taken as success further down, so each check must name a caption that
    // has text.
    const auto captionOf = [this](int id) {
        const QLabel* label = findChild<QLabel*>(QString::number(id));
        return label ? label->text() : QString();
    };
    // The length must match the type exactly. That is why a change of the type alone also has the
    // key checked: 10 digits that suit type 1 are refused for type 2.
    const int keyDigits = net.encrypt_type == 2 ? k128BitDigits : k40BitDigits;
    // The checks for 0 apply whatever the user changed. The community and the key are checked only
    // if they were changed, so that an unfit stored one, left alone, does not hold up other
    // settings. The first failure ends the chain.
    if (net.local_ip == 0) {
        refused = captionOf(3245);
    } else if (net.server_ip == 0) {
        refused = captionOf(3247);
    } else if (net.server_port == 0) {
        refused = captionOf(3248);
    } else if (m_pending.Covers("snmp_community") &&
               !RepeaterExchange::IsValidCommunity(net.snmp_community)) {
        refused = captionOf(3546);
        reason = LangText("badcommunity"_key);
    } else if ((m_pending.Covers("encrypt_key") || m_pending.Covers("encrypt_type")) &&
               net.encrypt_type != 0 && (net.encrypt_key.size() != keyDigits || !IsHex(net.encrypt_key))) {
        refused = Check(3043)->text();
        reason = LangText("badkey"_key);
    }
    if (refused.isEmpty()) {
        RepeaterFiles::Current().SetNetSettings(net, m_pending);
    } else if (error) {
        *error = LangText("cannotstore"_key) + QLatin1Char(' ') + refused;
        if (!reason.isEmpty()) {
            *error += QLatin1Char('\n') + reason;
        }
    }

    // The timers are passed on even when the network settings were refused; the checks above do
    // not concern them.
    RepeaterNetTimers timers;
    timers.monitor_port = static_cast<uint16_t>(number(3534));
    timers.rcv_port_bg = static_cast<uint16_t>(number(1006));
    // Shown in seconds and stored in ms. The box's limit of 20 gives 20000, which fits the 16
    // bits.
    timers.treq = static_cast<uint16_t>(number(1007) * kMsPerSecond);
    timers.nreq = static_cast<uint16_t>(number(1008));
    timers.theartbeat = static_cast<uint16_t>(number(1013) * kMsPerSecond);
    timers.tptt_req = static_cast<uint16_t>(number(1009));
    timers.nptt_req = static_cast<uint16_t>(number(1010));
    timers.tptt_end = static_cast<uint16_t>(number(1011));
    timers.nptt_end = static_cast<uint16_t>(number(1012));
    timers.en_ais_register = Check(3590)->isChecked() ? 1 : 0;
    timers.ais_account = number(3595);
    timers.ais_password = Edit(3591)->text().left(kTextCapacity);
    timers.ais_server_address = Address(3593)->Address();
    timers.ais_server_port = static_cast<uint16_t>(number(3592));
    timers.ais_reregister_period = static_cast<uint16_t>(number(3600));
    RepeaterFiles::Current().SetNetTimers(timers, m_pending);
    EnableAis();
    // After a refusal all the marks stay, the timers' included, so the next store covers every
    // waiting change again.
    if (refused.isEmpty()) {
        m_pending.Clear();
    }
    return refused.isEmpty();
}
