/*
 * Compares the model traits table with independent lists of what each model should have. One test
 * asks every rule about every known name, so that a missing member and a surplus one both fail;
 * another compares the single-valued columns model by model. The remaining tests cover the
 * fallback answers for unknown names and the agreement of the name constants with the list of
 * names used here. Adding a model or a rule means extending the matching lists below, since their
 * sizes are compared too.
 */
#include "codeplug/ModelTraits.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <initializer_list>
#include <map>
#include <vector>

namespace {

// Every model name the program knows, and one it does not.
const QStringList kAllNames = {"XR410",  "XR420", "XR620",   "NB305D",  "XM530",   "YM520",   "XM530H",
                               "YM520H", "XM560", "VKP2160", "VLP2160", "VKM2160", "VLM2160", "VTR2160"};
// A known name with one letter more, which a comparison by prefix would wrongly accept.
const QString kUnknown = QStringLiteral("XR410X");

// The model lists each rule replaces, copied from the lists the program kept before the table.
struct RuleCase {
    ModelRule rule;
    // Only labels failure messages, as the enum value would print as a bare number at best.
    const char* name;
    std::vector<const char*> members;
};

// The order of the members has no meaning, only whether a name is present. VTR2160 is in none of
// the lists, so every rule has to be false for it.
const std::vector<RuleCase> kRules = {
    {ModelRule::CodeplugModel,
     "CodeplugModel",
     {"XR410", "XR420", "XR620", "NB305D", "XM530", "YM520", "XM530H", "YM520H", "XM560"}},
    {ModelRule::CodeplugPortable, "CodeplugPortable", {"XR410", "XR420", "XR620", "NB305D"}},
    {ModelRule::CodeplugMobile, "CodeplugMobile", {"XM530", "YM520", "XM530H", "YM520H", "XM560"}},
    {ModelRule::HighPowerMobile, "HighPowerMobile", {"XM530H", "YM520H"}},
    {ModelRule::AccessoryPages, "AccessoryPages", {"XM560", "XM530", "XM530H", "VKM2160", "VLM2160"}},
    {ModelRule::TreePortable, "TreePortable", {"XR410", "XR420", "XR620", "VKP2160", "VLP2160"}},
    {ModelRule::BasicPortable, "BasicPortable", {"XR410", "XR420", "NB305D"}},
    {ModelRule::TrunkingBySubType,
     "TrunkingBySubType",
     {"XR410", "XR420", "XR620", "XM530", "XM530H", "XM560"}},
    {ModelRule::TrunkingAlways, "TrunkingAlways", {"NB305D"}},
    {ModelRule::DmrTrunking, "DmrTrunking", {"VKP2160", "VLP2160", "VKM2160", "VLM2160"}},
    {ModelRule::SubTypeTrunkingRecords,
     "SubTypeTrunkingRecords",
     {"XR410", "XR420", "XR620", "VKP2160", "VLP2160", "VKM2160", "VLM2160", "XM560", "XM530", "XM530H"}},
    {ModelRule::DigitalRadio,
     "DigitalRadio",
     {"XR410", "XR420", "XR620", "VKP2160", "VLP2160", "XM560", "XM530", "XM530H", "VKM2160", "VLM2160",
      "NB305D"}},
    {ModelRule::FirmwareLevelCheck, "FirmwareLevelCheck", {"XR420", "XM560"}},
    {ModelRule::Band350To400, "Band350To400", {"XR420", "XR620", "NB305D", "XM560"}},
    {ModelRule::OptionRules,
     "OptionRules",
     {"XM530", "YM520", "XM530H", "YM520H", "XR410", "VKP2160", "VLP2160", "VKM2160", "VLM2160"}},
    {ModelRule::EmergencyOptionRule, "EmergencyOptionRule", {"VKP2160", "XR410", "VLP2160"}},
    {ModelRule::UhfStepCheck, "UhfStepCheck", {"VKM2160", "VLM2160", "XM530", "YM520"}},
    {ModelRule::StandardBands,
     "StandardBands",
     {"XR410", "VKP2160", "XR620", "VLP2160", "XM530", "YM520", "XM530H", "YM520H", "VKM2160", "VLM2160",
      "XR420", "XM560"}},
    {ModelRule::Nb305dBands, "Nb305dBands", {"NB305D"}},
    {ModelRule::SerialDigitSeries, "SerialDigitSeries", {"VKM2160", "VLM2160"}},
    {ModelRule::SerialNumberSeries, "SerialNumberSeries", {"XM530", "YM520"}},
    {ModelRule::MenuItem17Set,
     "MenuItem17Set",
     {"VKP2160", "XR620", "VLP2160", "VKM2160", "VLM2160", "XM530", "YM520", "XM530H", "YM520H", "XM560"}},
    {ModelRule::CsvModel,
     "CsvModel",
     {"XR410", "XR420", "XR620", "NB305D", "XM530", "XM530H", "YM520", "YM520H", "XM560", "VKP2160",
      "VLP2160", "VKM2160", "VLM2160"}},
    {ModelRule::PortableTemperature, "PortableTemperature", {"XR410", "XR420"}},
    {ModelRule::MobileTemperatureMarker, "MobileTemperatureMarker", {"VKM2160", "VLM2160"}},
    {ModelRule::TrunkingTemperature,
     "TrunkingTemperature",
     {"XR410", "XR420", "XM560", "XM530", "XM530H", "NB305D"}},
    {ModelRule::TrunkingOneTouch, "TrunkingOneTouch", {"VKP2160", "XR620", "VKM2160", "VLM2160"}},
    {ModelRule::MenuOnOffSwitch, "MenuOnOffSwitch", {"XR420", "XR620"}},
};

// Compares whole names with regard to case, so "XM530" does not match "XM530H".
bool Listed(const std::vector<const char*>& members, const QString& model) {
    for (const char* m : members) {
        if (model == QLatin1String(m)) {
            return true;
        }
    }
    return false;
}

// The columns of one model, as the program's own lists gave them.
struct ModelCase {
    const char* name;
    ModelKind kind;
    PowerGroup power;
    MenuGroup menu;
    // The number a codeplug file's model translates to, for example 12 for YM520H; VTR2160 has 0.
    int fileCode;
    int maxVolume;
    // Empty when the model has no twin. Twins are entered in both rows, XM530 with YM520 and
    // XM530H with YM520H, because the relation is tested in both directions.
    const char* twin;
};

// One row for each model of the table. The row order is free because the rows are looked up by
// name.
const std::vector<ModelCase> kModelCases = {
    {"XR410", ModelKind::Portable, PowerGroup::None, MenuGroup::PlainPortable, 1, 51, ""},
    {"XR420", ModelKind::Portable, PowerGroup::None, MenuGroup::PlainPortable, 3, 51, ""},
    {"XR620", ModelKind::Portable, PowerGroup::None, MenuGroup::ExtendedPortable, 2, 51, ""},
    {"NB305D", ModelKind::Portable, PowerGroup::None, MenuGroup::Nb305d, 10, 51, ""},
    {"VKP2160", ModelKind::Portable, PowerGroup::None, MenuGroup::ExtendedPortable, 5, 51, ""},
    {"VLP2160", ModelKind::Portable, PowerGroup::None, MenuGroup::ReducedPortable, 7, 51, ""},
    {"XM530", ModelKind::Mobile, PowerGroup::A, MenuGroup::Mobile, 4, 58, "YM520"},
    {"YM520", ModelKind::Mobile, PowerGroup::A, MenuGroup::ConvMobile, 11, 58, "XM530"},
    {"XM530H", ModelKind::Mobile, PowerGroup::B, MenuGroup::Mobile, 13, 58, "YM520H"},
    {"YM520H", ModelKind::Mobile, PowerGroup::B, MenuGroup::ConvMobile, 12, 58, "XM530H"},
    {"XM560", ModelKind::Mobile, PowerGroup::A, MenuGroup::Mobile, 9, 54, ""},
    {"VKM2160", ModelKind::Mobile, PowerGroup::A, MenuGroup::TrunkMobile, 6, 51, ""},
    {"VLM2160", ModelKind::Mobile, PowerGroup::B, MenuGroup::TrunkMobile, 8, 51, ""},
    {"VTR2160", ModelKind::Repeater, PowerGroup::None, MenuGroup::None, 0, 51, ""},
};

} // namespace

TEST(ModelTraits, EveryRuleOfEveryModelMatchesItsList) {
    for (const RuleCase& c : kRules) {
        for (const QString& model : kAllNames) {
            // Equality checks both directions at once: XM560 must have HighPowerMobile false just
            // as XM530H must have it true.
            EXPECT_EQ(ModelHas(model, c.rule), Listed(c.members, model))
                << c.name << " " << model.toStdString();
        }
        EXPECT_FALSE(ModelHas(kUnknown, c.rule)) << c.name;
        for (const char* member : c.members) { // a typo in a list above would otherwise go unseen
            EXPECT_TRUE(kAllNames.contains(QLatin1String(member))) << c.name << " " << member;
        }
    }
    // Count stands behind the last rule and so equals their number. A rule added without a list
    // here breaks the equality instead of going untested.
    EXPECT_EQ(kRules.size(), static_cast<size_t>(ModelRule::Count));
}

TEST(ModelTraits, ColumnsOfEveryModel) {
    // The size check catches a model in the table that has no row here; the loop alone would pass
    // over it.
    ASSERT_EQ(AllModelTraits().size(), kModelCases.size());
    for (const ModelCase& c : kModelCases) {
        const QString model = QLatin1String(c.name);
        SCOPED_TRACE(c.name);
        // Has to be fatal, because the pointer is dereferenced for fileCode a few lines down.
        ASSERT_NE(FindModelTraits(model), nullptr);
        EXPECT_EQ(ModelKindOf(model), c.kind);
        EXPECT_EQ(PowerGroupOf(model), c.power);
        EXPECT_EQ(MenuGroupOf(model), c.menu);
        EXPECT_EQ(FindModelTraits(model)->fileCode, c.fileCode);
        EXPECT_EQ(DefaultMaxVolume(model), c.maxVolume);
        // Goes through every name, the model itself included, so a model must not be its own twin.
        // With an empty twin no name matches and each answer has to be false.
        for (const QString& other : kAllNames) {
            EXPECT_EQ(IsTwinModel(other, model), other == QLatin1String(c.twin)) << other.toStdString();
        }
    }
}

TEST(ModelTraits, UnknownNamesAndCase) {
    // Covers a longer name, an empty one, wrong case and an unlisted suffix. None has a table row,
    // so the lookup gives null, while the helper functions must still return usable defaults such
    // as volume 51.
    for (const QString& name : {kUnknown, QString(), QStringLiteral("xr410"), QStringLiteral("XM530L")}) {
        EXPECT_EQ(FindModelTraits(name), nullptr) << name.toStdString();
        EXPECT_EQ(ModelKindOf(name), ModelKind::Repeater); // anything else counts as the repeater
        EXPECT_EQ(PowerGroupOf(name), PowerGroup::None);
        EXPECT_EQ(MenuGroupOf(name), MenuGroup::None);
        EXPECT_EQ(DefaultMaxVolume(name), 51);
        EXPECT_FALSE(IsTwinModel(name, QStringLiteral("XM530")));
    }
}

TEST(ModelTraits, NameConstantsAreTheTableNames) {
    // Compared by position, so the constants must stand in the same order as kAllNames.
    const std::vector<QStringView> constants = {
        models::kXR410,   models::kXR420,   models::kXR620,   models::kNB305D, models::kXM530,
        models::kYM520,   models::kXM530H,  models::kYM520H,  models::kXM560,  models::kVKP2160,
        models::kVLP2160, models::kVKM2160, models::kVLM2160, models::kVTR2160};
    // Fatal, since the loop indexes kAllNames with the positions of this vector and would run past
    // its end if the list were shorter.
    ASSERT_EQ(constants.size(), static_cast<size_t>(kAllNames.size()));
    for (size_t i = 0; i < constants.size(); ++i) {
        EXPECT_EQ(constants[i].toString(), kAllNames[static_cast<qsizetype>(i)]);
        EXPECT_NE(FindModelTraits(constants[i]), nullptr);
    }
}
