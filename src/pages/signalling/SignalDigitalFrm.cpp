#include "pages/signalling/SignalDigitalFrm.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/MachineData.h"
#include "codeplug/areas/GeneralSettings.h"
#include "codeplug/areas/SignallingOptions.h"
#include "codeplug/rules/DigitalIdRules.h"
#include "common/Globals.h"
#include "common/controls/UfAppUi.h"
#include "ui/AreaViewer.h"
#include "ui/PageForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {
constexpr int kPdtSubType = 16;    // sub-types from here on number their radios with PDT numbers
constexpr int kIopSmsType = 3;     // the SMS type whose messages may be compressed (not offered)
constexpr uint8_t kGpsOffMode = 3; // the mode byte stored with GPS switched off
constexpr int kHangStepMs = 500;
constexpr int kPreambleStepMs = 60;
constexpr int kDurationStepS = 10;

CMachineData& Image() {
    return *g_pMachineData;
}
} // namespace

// The baseline spans the whole signalling block and the general settings, as the other option pages do.
CSignalDigitalFrm::CSignalDigitalFrm()
    : CFieldPage(917_txt, 92000_txt,
                 {SIGNALLING_DIGITAL_SETTINGS, SIGNALLING_ANALOG_SETTINGS, SIGNALLING_FIVE_TONE_SETTINGS,
                  GENERAL_SETTINGS_BLOCK}) {
    using R = SIGNALLING_DIGITAL_INFO;
    const QString digits = QStringLiteral("0123456789");
    CPageForm form(this);
    form.Group(kGroup, 917_txt);
    // On trunking radios the own ID is a PDT number the page checks itself; elsewhere a number in range.
    if (IsPdtRadio()) {
        form.SpinEdit(kOwnId, kOwnIdSpin, kOwnIdLabel, 2001_txt).Chars(digits, 8);
    } else {
        form.SpinEdit(kOwnId, kOwnIdSpin, kOwnIdLabel, 2001_txt,
                      Bind::Number(VORL_FIELD(R, ownId), 1, kMaxDigitalId))
            .Chars(digits, 10);
    }
    form.SpinEdit(kPreamble, kPreambleSpin, kPreambleLabel, 2002_txt,
                  Bind::SecondsInSteps(VORL_FIELD(R, preCarrierTime), 0, 8640, kPreambleStepMs))
        .Chars(digits, 4);
    form.SpinEdit(kGroupHang, kGroupHangSpin, kGroupHangLabel, 2003_txt,
                  Bind::SecondsInSteps(VORL_FIELD(R, groupHoldTime), 0, 7000, kHangStepMs))
        .Chars(digits, 4);
    form.SpinEdit(kPrivateHang, kPrivateHangSpin, kPrivateHangLabel, 2004_txt,
                  Bind::SecondsInSteps(VORL_FIELD(R, individualHoldTime), 0, 7000, kHangStepMs))
        .Chars(digits, 4);
    form.SpinEdit(kEmergencyHang, kEmergencyHangSpin, kEmergencyHangLabel, 2045_txt,
                  Bind::SecondsInSteps(VORL_FIELD(R, emergencyHoldTime), 0, 7000, kHangStepMs))
        .Chars(digits, 4);
    form.Check(kCallAlert, 2005_txt, Bind::Check(VORL_FIELD(R, callAlertDecode)));
    form.Check(kRadioCheck, 2006_txt, Bind::Check(VORL_FIELD(R, radioCheckDecode)));
    form.Check(kStunRevive, 2007_txt, Bind::Check(VORL_FIELD(R, stunReviveDecode)));
    form.Check(kRemoteMonitor, 2008_txt, Bind::Check(VORL_FIELD(R, remoteMonitorDecode)));
    form.Check(kEmergencyMonitor, 2009_txt, Bind::Check(VORL_FIELD(R, remoteMonitorEmergencyDecode)));
    form.SpinEdit(kMonitorDuration, kMonitorDurationSpin, kMonitorDurationLabel, 2010_txt,
                  Bind::SecondsInSteps(VORL_FIELD(R, remoteMonitorDuration), 10, 120, kDurationStepS))
        .Chars(digits, 3);
    form.Check(kRemoteKill, 2054_txt, Bind::Check(VORL_FIELD(R, remoteKillDecode)))
        .Enables({kKillSource, kKillSourceSpin, kKillSourceLabel});
    form.SpinEdit(kKillSource, kKillSourceSpin, kKillSourceLabel, 2053_txt,
                  Bind::Number(VORL_FIELD(R, remoteKillSourceId), 1, kMaxDigitalId))
        .Chars(digits, 10);
    form.Combo(kSmsType, kSmsTypeLabel, 2052_txt, Bind::ItemRef(VORL_FIELD(R, smsType)));
    // The GPS mode is stored by the page itself: its GPS-off entry also switches GPS off.
    form.Combo(kGpsMode, kGpsModeLabel, 1155_txt);
    form.Combo(kCallRestriction, kCallRestrictionLabel, 1120_txt,
               Bind::ItemRef(VORL_FIELD(GENERAL_EXTENDED_INFO, callRestriction)));
    form.Hidden();
    form.Check(kIpVersion, 2048_txt, Bind::Check(VORL_FIELD(R, ipVersion)));
    form.Check(kIopCompression, 2058_txt, Bind::Check(VORL_FIELD(R, iopSmsCompression)));
    form.Hidden(false);
    form.Buttons(kOk, 90008_txt);
}

bool CSignalDigitalFrm::IsPdtRadio() {
    return g_bySubType >= kPdtSubType;
}

void CSignalDigitalFrm::PageRules(PageStep step) {
    auto* gps = Ctrl<QComboBox>(kGpsMode);
    switch (step) {
    case PageStep::Init: {
        auto* sms = Ctrl<QComboBox>(kSmsType);
        CUfAppUi::FillComboFromLangText(sms, 2000_txt);
        CUfAppUi::DeleteComboItemByData(sms, kIopSmsType);
        for (const auto& [text, data] :
             {std::pair{90009_txt, kGpsOff}, {1131_txt, 3}, {1156_txt, 1}, {1157_txt, 2}}) {
            gps->addItem(CUfAppUi::GetLangText(text), data);
        }
        auto* restriction = Ctrl<QComboBox>(kCallRestriction);
        const QString both =
            CUfAppUi::GetLangText(1527_txt) + QStringLiteral(" & ") + CUfAppUi::GetLangText(2286_txt);
        restriction->addItem(CUfAppUi::GetLangText(90002_txt), 0);
        restriction->addItem(CUfAppUi::GetLangText(1527_txt), 1);
        restriction->addItem(CUfAppUi::GetLangText(2286_txt), 2);
        restriction->addItem(both, 3);
        if (IsPdtRadio()) {
            Ctrl<QWidget>(kOwnIdSpin)->hide();
            connect(Ctrl<QLineEdit>(kOwnId), &QLineEdit::editingFinished, this,
                    &CSignalDigitalFrm::OwnIdLeft);
        }
        connect(Ctrl<QCheckBox>(kRemoteMonitor), &QCheckBox::clicked, this,
                &CSignalDigitalFrm::RemoteMonitorClicked);
        connect(Ctrl<QComboBox>(kSmsType), &QComboBox::activated, this, &CSignalDigitalFrm::SmsTypeChanged);
        break;
    }
    case PageStep::Loaded:
        if (IsPdtRadio()) {
            Ctrl<QLineEdit>(kOwnId)->setText(QString::number(DigitalSignalling(Image()).ownId));
        }
        if (g_bGpsEnabled == 0) {
            gps->setCurrentIndex(0);
        } else {
            FieldBinding::ShowItem(gps, DigitalSignalling(Image()).gpsMode);
        }
        m_nLoadedGps = gps->currentIndex();
        RemoteMonitorClicked();
        SmsTypeChanged();
        break;
    case PageStep::Saving:
        if (IsPdtRadio()) {
            StoreOwnId();
        }
        // An unchanged choice stores nothing, so opening and closing the page keeps the GPS bytes as they
        // are.
        if (gps->currentIndex() >= 0 && gps->currentIndex() != m_nLoadedGps) {
            const int mode = gps->currentData().toInt();
            DigitalSignalling(Image()).gpsMode = static_cast<uint8_t>(mode == kGpsOff ? kGpsOffMode : mode);
            g_bGpsEnabled = mode == kGpsOff ? 0 : 1;
            m_nLoadedGps = gps->currentIndex();
        }
        break;
    case PageStep::Saved:
        break;
    }
}

// A PDT number the dial plan refuses gives way to the stored own ID; a valid one is stored at once in both
// places, and the open pages showing either are reloaded.
void CSignalDigitalFrm::OwnIdLeft() {
    StoreOwnId();
}

void CSignalDigitalFrm::StoreOwnId() {
    auto* edit = Ctrl<QLineEdit>(kOwnId);
    CMachineData& data = Image();
    if (!tablerules::IsValidPdtNumber(edit->text(), tablerules::PdtDialMode(data))) {
        edit->setText(QString::number(DigitalSignalling(data).ownId));
        return;
    }
    const uint32_t id = edit->text().toUInt();
    // The ID as stored stays where it is: leaving the edit unchanged writes nothing.
    if (id == DigitalSignalling(data).ownId) {
        return;
    }
    AreaRefresh::ReloadPagesShowing(tablerules::SetPdtOwnId(data, id), this);
}

// The emergency remote monitor is decoded whenever the remote monitor is.
void CSignalDigitalFrm::RemoteMonitorClicked() {
    auto* emergency = Ctrl<QCheckBox>(kEmergencyMonitor);
    if (Ctrl<QCheckBox>(kRemoteMonitor)->isChecked()) {
        emergency->setChecked(true);
        emergency->setEnabled(false);
    } else {
        emergency->setEnabled(true);
    }
}

// Compression applies to IOP messages only, a type the list does not offer.
void CSignalDigitalFrm::SmsTypeChanged() {
    Ctrl<QCheckBox>(kIopCompression)
        ->setEnabled(CUfAppUi::GetComboItemData(Ctrl<QComboBox>(kSmsType)) == kIopSmsType);
}
