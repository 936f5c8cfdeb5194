#include "app/CommandTable.h"
#include "codeplug/ModelTraits.h"

#include "codeplug/CodeplugGlobals.h"
#include "common/Base.h"
#include "common/Globals.h"

#include <algorithm>

namespace CommandTable {
namespace {

constexpr PageCommand kPageCommands[] = {
    {32779, "CUserDefinedAlertFrm"},                                      // user-defined alert tones
    {32780, "CAlertSetUpFrm"},                                            // tones
    {32782, "CRadioInfoFrm"},                                             // radio identity
    {32783, "CAccessoriesFrm"},                                           // accessories
    {32785, "CMenuFrm", "CMenuQelFrm", Variant::QelMenu},                 // menu setting
    {32791, "CPersonalFrm"},                                              // personality templates
    {32798, "CMdcContactFrm"},                                            // MDC1200 contacts
    {32808, "C2TContactFrm"},                                             // 2-tone contacts
    {32813, "C5TEncodeSeqFrm"},                                           // encoder sequence
    {32815, "C5TEncodeTelFrm"},                                           // encoder telegram
    {32818, "C5TDecodeDefineFrm"},                                        // 5-tone decode definition
    {32819, "C5TAutoAckFrm"},                                             // 5-tone auto acknowledge
    {32820, "C5TSystemFrm"},                                              // 5-tone system
    {32822, "C5TContactFrm"},                                             // 5-tone contacts
    {32823, "C5TStatusFrm"},                                              // 5-tone status
    {32833, "C2TSystemFrm"},                                              // 2-tone system
    {32839, "CMdcSystemFrm"},                                             // MDC1200 system
    {32841, "CMdcShortFrm"},                                              // MDC messages
    {32842, "CMdcStatusFrm"},                                             // MDC status messages
    {32844, "CDigitalQuickTextMsgFrm"},                                   // digital quick messages
    {32851, "CEmerDigitalFrm"},                                           // digital emergency
    {32852, "CEmer5TFrm"},                                                // 5-tone emergency
    {32853, "CEmerMDCFrm"},                                               // MDC1200 emergency
    {32854, "CEmerOtherFrm"},                                             // lone worker (emergency group)
    {32855, "CScanListFrm"},                                              // scan
    {32859, "CZoneSettingFrm"},                                           // zone setting
    {32862, "CAnaChanInfoFrm"},                                           // analog channels
    {32863, "CEmbedMsgFrm"},                                              // privacy
    {32871, "CAnaChanInfoFrm"},                                           // analog channels
    {32872, "CTestFrequencyFrm"},                                         // test frequencies
    {32890, "C2TDecodeTemFrm"},                                           // 2-tone decode
    {32892, "CDtmfSystemFrm", "CDtmfSystem5TFrm", Variant::FiveToneDtmf}, // DTMF system
    {32893, "CDtmfCallListFrm"},                                          // DTMF contacts
    {32894, "CDtmfDecodeFrm"},                                            // DTMF decode
    {32896, "CCallListFrm"},                                              // call list
    {32905, "CSignalDigitalFrm"},                                         // digital signalling
    {32906, "CGenAudioFrm"},                                              // audio
    {32907, "CAlertSetUpFrm"},                                            // tones
    {32908, "CGenVibrateFrm"},                                            // vibrate
    {32909, "CGenLcdFrm"},                                                // display
    {32910, "CGenTimeFrm"},                                               // time
    {32911, "CGenLanguageFrm"},                                           // language
    {32912, "CGenMicFrm"},                                                // microphone gain
    {32913, "CGenVoxFrm"},                                                // VOX
    {32914, "CGenKeyLockFrm"},                                            // keypad lock
    {32915, "CGenSaveFrm"},                                               // battery save
    {32916, "CMenuFrm", "CMenuQelFrm", Variant::QelMenu},                 // menu setting
    {32917, "CPdtBaseMenuFrm"},                                           // PDT menu
    {32918, "CDigitalQuickTextMsgFrm"},                                   // digital quick messages
    {32919, "CPdtBaseShortTxtFrm"},                                       // PDT quick text
    {32920, "CPdtBaseStatusMsgFrm"},                                      // PDT status messages
    {32921, "CKeySetButtonFrm", "CKeySetButtonMobileFrm", Variant::MobileButtons}, // buttons
    {32922, "CKeySetCallKeyFrm"},                                                  // call keys
    {32923, "CGpsFrm"},                                                            // GPS
    {32924, "CManDownFrm"},                                                        // man down
    {32925, "CMdcShortFrm"},                                                       // MDC messages
    {32926, "CMdcStatusFrm"},                                                      // MDC status messages
    {32927, "CEmerDigitalFrm"},                                                    // digital emergency
    {32928, "CDigitalContactFrm"},                                                 // digital contacts
    {32930, "CDigitalRxGroupListFrm", nullptr, Variant::RxGroupList, 0},           // digital RX group lists
    {32931, "CPdtContactClusterListFrm", nullptr, Variant::ClusterList, 1},        // PDT cluster list
    {32932, "CPdtSysSysFrm"},                                                      // PDT system
    {32933, "CPdtScanFixChFrm"},                                                   // PDT fixed channels
    {32934, "CDigiChanInfoFrm"},                                                   // digital channels
    {32935, "CPdtDial1343eStrMapFrm"},                                             // PDT string mapping
    {32936, "CPdtDial1343eCodeMapFrm"},                                            // PDT address mapping
    {32967, "CGenChanFrm"},                                                        // channel
    {32968, "CGenLoneWorkFrm"},                                                    // lone worker
    {32973, "CEncryptFrm"},                                                        // encryption
    {32981, "CDigitalDmrStatusMsgFrm"},                                            // DMR status messages
    {32982, "CPdtBaseUiFrm"},                                                      // PDT UI indication
    {32983, "CPdtBaseAttachmentsFrm"},                                             // PDT accessories
    {32984, "CPdtBaseGpsFrm"},                                                     // PDT GPS
    {32985, "CPdtBaseOneKeyCallFrm"},                                              // PDT call keys
    {32987, "CPdtBaseKeyFrm", "CPdtBaseMobileKeyFrm", Variant::PdtMobileButtons},  // PDT buttons
    {32991, "CPdtBaseSafeFrm"},                                                    // PDT security
    {32992, "CPdtNetFrm", "CPdtNetQirvanFrm", Variant::QirvanNetwork},             // PDT network
    {32993, "CPdtScanScanFrm"},                                                    // PDT hunt
    {32995, "CPdtScanFlexChFrm"},                                                  // PDT flexible channels
    {32998, "CPdtDialMpt1343Frm"},                                                 // PDT MPT1343 dial plan
    {32999, "CPdtContactFrm"},                                                     // PDT contacts
    {33000, "CDigitalRxGroupListFrm", nullptr, Variant::RxGroupList, 1},           // PDT clusters
    {33001, "CPdtDialDialModeFrm"},                                                // PDT dial mode
    {33002, "CPdtDial1343eRuleFrm"},                                               // PDT dial rules
    {33017, "CMdcSystemFrm"},                                                      // MDC1200 system
    {33018, "CEmerMDCFrm"},                                                        // MDC1200 emergency
    {33019, "CDtmfSystemFrm", "CDtmfSystem5TFrm", Variant::FiveToneDtmf},          // DTMF system
    {33020, "CDtmfDecodeFrm"},                                                     // DTMF decode
    {33021, "C2TSystemFrm"},                                                       // 2-tone system
    {33022, "C2TDecodeTemFrm"},                                                    // 2-tone decode
    {33023, "CMdcContactFrm"},                                                     // MDC1200 contacts
    {33024, "CDtmfCallListFrm"},                                                   // DTMF contacts
    {33025, "C2TContactFrm"},                                                      // 2-tone contacts
    {33026, "C5TSystemFrm"},                                                       // 5-tone system
    {33027, "C5TEncodeSeqFrm"},                                                    // encoder sequence
    {33028, "C5TEncodeTelFrm"},                                                    // encoder telegram
    {33029, "C5TDecodeDefineFrm"},                                                 // 5-tone decode definition
    {33030, "CEmer5TFrm"},                                                         // 5-tone emergency
    {33031, "C5TAutoAckFrm"},                                                      // 5-tone auto acknowledge
    {33033, "C5TStatusFrm"},                                                       // 5-tone status
    {33034, "C5TContactFrm"},                                                      // 5-tone contacts
    {33036, "CKeySetShortCutFrm"},                                                 // one-touch operation
    {33037, "CMonitorChannelFrm"},                                                 // monitor channel
    {33038, "CGenPasswordFrm"},                                                    // password
    {33039, "CAccessoriesFrm"},                                                    // accessories
    {33040, "CUserDefSys5TFrm"},                                         // user-defined signalling system
    {33951, "CMptSetTimerFrm"},                                          // MPT timers
    {33952, "CMptSetCounterFrm"},                                        // MPT counters
    {33953, "CMptOtherFrm"},                                             // MPT personalization
    {33954, "CMptContactFrm"},                                           // MPT contacts
    {33955, "CMptStatusMsgFrm"},                                         // MPT status messages
    {33957, "CMptCtrlChanFrm"},                                          // MPT control channels
    {33964, "CPdtScanQuickExchCtrlCh"},                                  // PDT quick-switch control channels
    {33965, "CPersonalFrm"},                                             // DTMF parameters
    {33966, "CPersonalFrm"},                                             // 5-tone parameters
    {33967, "CGenTemperatureProtectionFrm"},                             // temperature protection
    {33969, "CGenMiscellaneousFrm"},                                     // miscellaneous
    {33970, "CPdtCommonContactFrm"},                                     // PDT common contacts
    {33975, "CSignal2TFrm"},                                             // analog signalling
    {33976, "CSignal5TFrm"},                                             // 5-tone signalling
    {33989, "CRoamListFrm"},                                             // roam list
    {33990, "CPdtBaseShortCutFrm"},                                      // PDT one-touch operation
    {33991, "CZoneSettingFrm"},                                          // zone setting
    {33992, "CIPConfigFrm"},                                             // IP configuration
    {33997, "CTelemtryFrm"},                                             // telemetry
    {34001, "CMpt1343SchemeFrm"},                                        // MPT1343 dial scheme
    {34003, "CDdaTemplateFrm"},                                          // DDA template
    {34005, "CMptMulBaseStation"},                                       // MPT multi-parameter selection
    {34008, "CMptHuntFrm"},                                              // MPT hunt
    {34010, "CDigitalRxGroupListFrm", nullptr, Variant::RxGroupList, 2}, // MPT clusters
    {34011, "CPdtContactClusterListFrm", nullptr, Variant::ClusterList, 2}, // MPT cluster list
    {34013, "CMptBaseKeyFrm"},                                              // MPT buttons
    {34016, "CT3TimerView"},                                                // DMR Tier III timers
    {34019, "CMptCpsSchemeFrm"},                                            // MPT CPS dial scheme
};

} // namespace

std::span<const PageCommand> PageCommands() {
    return kPageCommands;
}

const PageCommand* FindPageCommand(int id) {
    for (const PageCommand& row : kPageCommands) {
        if (row.id == id) {
            return &row;
        }
    }
    return nullptr;
}

const char* ResolvePageClass(const PageCommand& command, const VariantState& state) {
    bool variant = false;
    switch (command.variant) {
    case Variant::FiveToneDtmf:
        variant = state.subTypeLow == 2;
        break;
    case Variant::QelMenu:
        variant = ModelHas(state.model, ModelRule::CodeplugPortable);
        break;
    case Variant::MobileButtons:
        variant = ModelKindOf(state.model) == ModelKind::Mobile;
        break;
    case Variant::PdtMobileButtons:
        variant = ModelHas(state.model, ModelRule::AccessoryPages);
        break;
    case Variant::QirvanNetwork:
        variant = state.qirvan;
        break;
    default:
        break;
    }
    return variant && command.variantClass ? command.variantClass : command.pageClass;
}

VariantState CurrentVariantState() {
    VariantState state;
    state.model = g_strRadioModel;
    state.subTypeLow = g_nSubTypeLow;
    state.qirvan = CBase::FileExists(g_strAppDir + QStringLiteral("/Qirvan.txt"));
    return state;
}

} // namespace CommandTable
