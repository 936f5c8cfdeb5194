#pragma once

#include "common/ModelNames.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <span>

// The radio models the program knows and every rule that tells them apart, in one table. Code asks the
// table (ModelHas, ModelKindOf, ...) instead of keeping lists of model names of its own.

// What a model is; a name the table does not know counts as the repeater kind.
enum class ModelKind : uint8_t { Portable, Mobile, Repeater };

// The mobile power groups the general pages tell apart.
enum class PowerGroup : uint8_t { None, A, B };

// The model groups of the menu rules.
enum class MenuGroup : uint8_t {
    None,
    PlainPortable,    // XR410, XR420
    ExtendedPortable, // XR620, VKP2160
    ReducedPortable,  // VLP2160
    Nb305d,           // NB305D
    Mobile,           // XM530, XM530H, XM560
    ConvMobile,       // YM520, YM520H
    TrunkMobile,      // VKM2160, VLM2160
};

// The yes/no rules of the models. Several rules name nearly the same models; each stays its own rule.
enum class ModelRule : uint8_t {
    CodeplugModel,           // a codeplug image serves it
    CodeplugPortable,        // the portables of the codeplug models (start-up check, portable commands)
    CodeplugMobile,          // the mobiles of the codeplug models; only they carry the accessory settings
    HighPowerMobile,         // the high-power mobiles of the general settings
    AccessoryPages,          // the mobiles whose trees and button pages offer the accessories
    TreePortable,            // the portables of the page trees
    BasicPortable,           // the portables without the extended trees; channel 8 of their first test set
    TrunkingBySubType,       // trunking codeplug when the sub-type is 16 or more
    TrunkingAlways,          // trunking codeplug with any sub-type
    DmrTrunking,             // the digital trunking models (own cluster lists, no MPT/PDT trunking)
    SubTypeTrunkingRecords,  // on sub-types above 15: the reserved nodes and the wide encryption type
    DigitalRadio,            // digital sub-types offered; hardware code checked against the sub-type
    FirmwareLevelCheck,      // radios refused below the firmware level of their hardware
    Band350To400,            // offers the 350 - 400 MHz band choices
    OptionRules,             // identity options checked before writing
    EmergencyOptionRule,     // the emergency option of the identity applies
    UhfStepCheck,            // the UHF band's step settings checked before writing
    StandardBands,           // the band rules of the identity record
    Nb305dBands,             // the NB305D band rules of the identity record
    SerialDigitSeries,       // early series told by one digit of the serial text
    SerialNumberSeries,      // early series told by the serial number
    MenuItem17Set,           // menu item 17 always stored as 1
    CsvModel,                // the CSV files name it
    PortableTemperature,     // the portable tree always shows temperature protection
    MobileTemperatureMarker, // the mobile tree shows temperature protection only with its marker file
    TrunkingTemperature,     // the trunking tree always shows temperature protection
    TrunkingOneTouch,        // the trunking tree shows the one-touch page
    MenuOnOffSwitch,         // the radio's menu offers the on/off switch item
    Count
};

struct ModelTraits {
    QStringView name;
    ModelKind kind;
    PowerGroup power;
    MenuGroup menu;
    int fileCode;      // the code GetFileModelCode gives for files saved for it
    uint8_t maxVolume; // the default maximum volume of the audio settings
    QStringView twin;  // the model whose radios take its codeplug too (empty for none)
    uint32_t rules;    // bit n set: ModelRule n holds

    bool Has(ModelRule rule) const { return (rules >> static_cast<unsigned>(rule)) & 1u; }
};

// Every row of the table.
std::span<const ModelTraits> AllModelTraits();
// The row of a model; nullptr for a name the table does not know.
const ModelTraits* FindModelTraits(QStringView model);
// Whether the rule holds for the model (false for an unknown name).
bool ModelHas(QStringView model, ModelRule rule);
// The same for the current model g_strRadioModel.
bool CurrentModelHas(ModelRule rule);
ModelKind ModelKindOf(QStringView model);
PowerGroup PowerGroupOf(QStringView model);
MenuGroup MenuGroupOf(QStringView model);
// The default maximum volume (51 for models with no value of their own).
uint8_t DefaultMaxVolume(QStringView model);
// Whether radios of radioModel take a codeplug made for codeplugModel although the names differ.
bool IsTwinModel(QStringView radioModel, QStringView codeplugModel);
