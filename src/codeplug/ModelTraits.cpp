/*
 * Answers every question about a model from one constant table of fourteen rows. Each query finds
 * the row by name and returns one of its fields, or a fallback when the name is unknown, so
 * callers need no null check except after FindModelTraits. The rules of a row are packed into a
 * bit mask at compile time. Only CurrentModelHas depends on changing state, the global model name.
 */
#include "codeplug/ModelTraits.h"

#include "codeplug/CodeplugGlobals.h"

#include <array>
#include <initializer_list>

namespace {

using enum ModelRule;
using K = ModelKind;
using P = PowerGroup;
using M = MenuGroup;

// Sets bit n for the rule with enumerator value n: CodeplugModel (0) and TreePortable (5) give 1 +
// 32 = 33. The order in the list does not matter, and naming a rule twice changes nothing.
constexpr uint32_t Rules(std::initializer_list<ModelRule> rules) {
    uint32_t bits = 0;
    for (ModelRule rule : rules) {
        bits |= 1u << static_cast<unsigned>(rule);
    }
    return bits;
}
// The mask has 32 bits and a rule beyond them would have none, so this stops the build before the
// enum outgrows ModelTraits::rules.
static_assert(static_cast<unsigned>(ModelRule::Count) <= 32);

// Shared by the rows without a volume of their own and by the fallback in DefaultMaxVolume, which
// keeps the two equal.
constexpr uint8_t kDefaultMaxVolume = 51;

// clang-format off
constexpr std::array<ModelTraits, 14> kModels = {{
    {u"XR410", K::Portable, P::None, M::PlainPortable, 1, kDefaultMaxVolume, {},
     Rules({CodeplugModel, CodeplugPortable, TreePortable, BasicPortable, TrunkingBySubType, SubTypeTrunkingRecords,
            DigitalRadio, OptionRules, EmergencyOptionRule, StandardBands, CsvModel, PortableTemperature,
            TrunkingTemperature})},
    {u"XR420", K::Portable, P::None, M::PlainPortable, 3, kDefaultMaxVolume, {},
     Rules({CodeplugModel, CodeplugPortable, TreePortable, BasicPortable, TrunkingBySubType, SubTypeTrunkingRecords,
            DigitalRadio, FirmwareLevelCheck, Band350To400, StandardBands, CsvModel, PortableTemperature,
            TrunkingTemperature, MenuOnOffSwitch})},
    {u"XR620", K::Portable, P::None, M::ExtendedPortable, 2, kDefaultMaxVolume, {},
     Rules({CodeplugModel, CodeplugPortable, TreePortable, TrunkingBySubType, SubTypeTrunkingRecords, DigitalRadio,
            Band350To400, StandardBands, MenuItem17Set, CsvModel, TrunkingOneTouch, MenuOnOffSwitch})},
    {u"NB305D", K::Portable, P::None, M::Nb305d, 10, kDefaultMaxVolume, {},
     Rules({CodeplugModel, CodeplugPortable, BasicPortable, TrunkingAlways, DigitalRadio, Band350To400,
            Nb305dBands, CsvModel, TrunkingTemperature})},
    {u"VKP2160", K::Portable, P::None, M::ExtendedPortable, 5, kDefaultMaxVolume, {},
     Rules({TreePortable, DmrTrunking, SubTypeTrunkingRecords, DigitalRadio, OptionRules, EmergencyOptionRule,
            StandardBands, MenuItem17Set, CsvModel, TrunkingOneTouch})},
    {u"VLP2160", K::Portable, P::None, M::ReducedPortable, 7, kDefaultMaxVolume, {},
     Rules({TreePortable, DmrTrunking, SubTypeTrunkingRecords, DigitalRadio, OptionRules, EmergencyOptionRule,
            StandardBands, MenuItem17Set, CsvModel})},
    {u"XM530", K::Mobile, P::A, M::Mobile, 4, 58, u"YM520",
     Rules({CodeplugModel, CodeplugMobile, AccessoryPages, TrunkingBySubType, SubTypeTrunkingRecords, DigitalRadio,
            OptionRules, UhfStepCheck, StandardBands, SerialNumberSeries, MenuItem17Set, CsvModel,
            TrunkingTemperature})},
    {u"YM520", K::Mobile, P::A, M::ConvMobile, 11, 58, u"XM530",
     Rules({CodeplugModel, CodeplugMobile, OptionRules, UhfStepCheck, StandardBands, SerialNumberSeries,
            MenuItem17Set, CsvModel})},
    {u"XM530H", K::Mobile, P::B, M::Mobile, 13, 58, u"YM520H",
     Rules({CodeplugModel, CodeplugMobile, HighPowerMobile, AccessoryPages, TrunkingBySubType,
            SubTypeTrunkingRecords, DigitalRadio, OptionRules, StandardBands, MenuItem17Set, CsvModel,
            TrunkingTemperature})},
    {u"YM520H", K::Mobile, P::B, M::ConvMobile, 12, 58, u"XM530H",
     Rules({CodeplugModel, CodeplugMobile, HighPowerMobile, OptionRules, StandardBands, MenuItem17Set, CsvModel})},
    {u"XM560", K::Mobile, P::A, M::Mobile, 9, 54, {},
     Rules({CodeplugModel, CodeplugMobile, AccessoryPages, TrunkingBySubType, SubTypeTrunkingRecords, DigitalRadio,
            FirmwareLevelCheck, Band350To400, StandardBands, MenuItem17Set, CsvModel, TrunkingTemperature})},
    {u"VKM2160", K::Mobile, P::A, M::TrunkMobile, 6, kDefaultMaxVolume, {},
     Rules({AccessoryPages, DmrTrunking, SubTypeTrunkingRecords, DigitalRadio, OptionRules, UhfStepCheck,
            StandardBands, SerialDigitSeries, MenuItem17Set, CsvModel, MobileTemperatureMarker, TrunkingOneTouch})},
    {u"VLM2160", K::Mobile, P::B, M::TrunkMobile, 8, kDefaultMaxVolume, {},
     Rules({AccessoryPages, DmrTrunking, SubTypeTrunkingRecords, DigitalRadio, OptionRules, UhfStepCheck,
            StandardBands, SerialDigitSeries, MenuItem17Set, CsvModel, MobileTemperatureMarker, TrunkingOneTouch})},
    {u"VTR2160", K::Repeater, P::None, M::None, 0, kDefaultMaxVolume, {}, 0},
}};
// clang-format on

} // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const ModelTraits> AllModelTraits() {
    return kModels;
}

// The comparison is exact and case-sensitive: "xr410" or a name with a trailing space finds
// nothing. The pointer refers into the constant table, so it can be kept and must not be freed.
const ModelTraits* FindModelTraits(QStringView model) {
    for (const ModelTraits& row : kModels) {
        if (model == row.name) {
            return &row;
        }
    }
    return nullptr;
}

// False may mean a rule that does not hold or a name that is unknown; a caller that must tell them
// apart uses FindModelTraits. The repeater's mask is 0, so it answers false to every rule.
bool ModelHas(QStringView model, ModelRule rule) {
    const ModelTraits* row = FindModelTraits(model);
    return row != nullptr && row->Has(rule);
}

// Reads the global at each call, so the answer changes as soon as ModelChoice sets another name.
// Code working on a model not yet applied passes its name to ModelHas.
bool CurrentModelHas(ModelRule rule) {
    return ModelHas(g_strRadioModel, rule);
}

ModelKind ModelKindOf(QStringView model) {
    const ModelTraits* row = FindModelTraits(model);
    // An unknown name and VTR2160 give the same result, so Repeater does not prove that the name
    // is in the table.
    return row != nullptr ? row->kind : ModelKind::Repeater;
}

PowerGroup PowerGroupOf(QStringView model) {
    const ModelTraits* row = FindModelTraits(model);
    return row != nullptr ? row->power : PowerGroup::None;
}

MenuGroup MenuGroupOf(QStringView model) {
    const ModelTraits* row = FindModelTraits(model);
    return row != nullptr ? row->menu : MenuGroup::None;
}

uint8_t DefaultMaxVolume(QStringView model) {
    const ModelTraits* row = FindModelTraits(model);
    return row != nullptr ? row->maxVolume : kDefaultMaxVolume;
}

bool IsTwinModel(QStringView radioModel, QStringView codeplugModel) {
    const ModelTraits* row = FindModelTraits(codeplugModel);
    // The row is that of the codeplug's model: a radio YM520 takes a codeplug for XM530 because
    // the XM530 row names it. Without the isEmpty test an empty radio name would match every row
    // that has no twin. Equal names give false, so the caller tests for equality itself.
    return row != nullptr && !row->twin.isEmpty() && radioModel == row->twin;
}
