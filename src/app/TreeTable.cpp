/*
 * Holds the settings tree's layouts as constant row tables and chooses among them by the radio's
 * state. ChooseTree picks the layout from the model and subtype, and RootRows gives its top rows,
 * from which the child tables are reached. A row's condition receives both the state and the tree,
 * so a subtree shared by several layouts can still differ between them. Commands are stored in the
 * rows as they are sent, except for the tone contacts placeholder, which PressCommand resolves
 * from the signalling option.
 */
#include "app/TreeTable.h"
#include "codeplug/ModelTraits.h"

#include "common/Base.h"
#include "common/Globals.h"

#include <initializer_list>

namespace TreeTable {
namespace {

// Exact, case-sensitive comparison with the full model name.
bool Is(const State& s, std::initializer_list<QStringView> names) {
    for (QStringView name : names) {
        if (s.model == name) {
            return true;
        }
    }
    return false;
}
bool Has(const State& s, ModelRule rule) {
    return ModelHas(s.model, rule);
}

bool IsPortable(const State& s) {
    return Has(s, ModelRule::TreePortable);
}

// ---- conditions
// ----------------------------------------------------------------------------------------------

bool Option2(const State& s, Tree) {
    return s.SignallingOption() == 2;
}
bool Option4(const State& s, Tree) {
    return s.SignallingOption() == 4;
}
// Not the same as Option4: an option that is neither 2 nor 4 passes here and fails both tests
// above.
bool NotOption2(const State& s, Tree) {
    return s.SignallingOption() != 2;
}
bool NotVlp2160(const State& s, Tree) {
    return !Is(s, {models::kVLP2160});
}
bool NotXr620(const State& s, Tree) {
    return !Is(s, {models::kXR620});
}
// The tree takes part because kMessages is shared: the marker adds this row to the portable and
// mobile trees, not to the trunking one.
bool DdaOutsideTrunking(const State& s, Tree t) {
    return t != Tree::Trunking && s.Marker("DDA.txt");
}
// The key settings are shared by all trees, but each has its own rule: portable excludes one
// model, trunking asks the model table, and the mobile tree shows the row for every model.
bool OneTouch(const State& s, Tree t) {
    switch (t) {
    case Tree::Portable:
        return !Is(s, {models::kVLP2160});
    case Tree::Trunking:
        return Has(s, ModelRule::TrunkingOneTouch);
    default:
        return true;
    }
}
// On the XR620 command 32791 moves from its usual row, hidden by NotXr620, to a signalling group:
// under DTMF with option 4, under five-tone with option 2. With another option that model has no
// row for it. The mobile tree is left out because its root lists the command unconditionally and
// it would appear twice.
bool XrTemplatesUnderDtmf(const State& s, Tree t) {
    return t != Tree::Mobile && s.SignallingOption() == 4 && Is(s, {models::kXR620});
}
bool XrTemplatesUnderFiveTone(const State& s, Tree t) {
    return t != Tree::Mobile && s.SignallingOption() == 2 && Is(s, {models::kXR620});
}
// Only the contacts row excludes the VLP2160; the MDC1200 group under the signalling systems tests
// the option alone.
bool MdcContacts(const State& s, Tree) {
    return s.SignallingOption() == 4 && !Is(s, {models::kVLP2160});
}
bool IpConfig(const State& s, Tree) {
    return s.Marker("IPconfig.txt");
}
bool Telemetry(const State& s, Tree) {
    return s.Marker("Telemtry.txt");
}
// The marker file shows the page for every model; without it only models with the rule have it.
bool PortableTemperature(const State& s, Tree) {
    return s.Marker("TemperatureProtect.txt") || Has(s, ModelRule::PortableTemperature);
}
// The rule works the other way round here: models that have it need the marker file, and the rest
// show the page without it.
bool MobileTemperature(const State& s, Tree) {
    return s.Marker("TemperatureProtect.txt") || !Has(s, ModelRule::MobileTemperatureMarker);
}
bool TrunkingTemperature(const State& s, Tree) {
    return s.Marker("TemperatureProtect.txt") || Has(s, ModelRule::TrunkingTemperature);
}
bool PortableOrNb(const State& s, Tree) {
    return IsPortable(s) || Is(s, {models::kNB305D});
}
bool PortableOrNbNotVlp(const State& s, Tree t) {
    return PortableOrNb(s, t) && !Is(s, {models::kVLP2160});
}
// Rests on the BasicPortable rule alone; the NB305D is not tested by name as it is in
// PortableOrNb.
bool NotPlainPortableOrNb(const State& s, Tree) {
    return !Has(s, ModelRule::BasicPortable);
}
bool MobileAccessories(const State& s, Tree) {
    return Has(s, ModelRule::AccessoryPages);
}
// All three must hold. The marker comes last, so the file is looked up only for a model that
// qualifies.
bool TrunkMobileTelemetry(const State& s, Tree) {
    return Has(s, ModelRule::DmrTrunking) && ModelKindOf(s.model) == ModelKind::Mobile &&
           s.Marker("Telemtry.txt");
}
// Narrower than the trunking tree itself, which ChooseTree also picks for other subtypes from 16
// up: with subtype 17 the tree appears without this group.
bool DigitalTrunking(const State& s, Tree) {
    return s.subType == 18 || s.subType == 20;
}
// Includes the test of DigitalTrunking, so this group never appears without the digital one.
bool MptTrunking(const State& s, Tree t) {
    return DigitalTrunking(s, t) && !Has(s, ModelRule::DmrTrunking);
}
// Models with the DmrTrunking rule lose the two cluster rows of kTrunkingContacts, and through
// MptTrunking the whole MPT group.
bool OwnClusters(const State& s, Tree) {
    return !Has(s, ModelRule::DmrTrunking);
}
bool Tt3(const State& s, Tree) {
    return s.Marker("TT3.txt");
}

// ---- subtrees shared by the three trees
// ----------------------------------------------------------------------

const Row kSignallingOptions[] = {
    {917_txt, nullptr, 32905},
    {2012_txt, nullptr, 33976, nullptr, Option2},
    {916_txt, nullptr, 33975, nullptr, NotOption2},
};

// The columns of a row are text number, literal caption for text number 0, command, picture,
// condition and child rows. Trailing columns left out are empty, and a row without a condition is
// always shown.
const Row kMessages[] = {
    {1665_txt, nullptr, 32918},
    {3900_txt, nullptr, 32981},
    {1701_txt, nullptr, 32925, nullptr, NotOption2},
    {1702_txt, nullptr, 32926, nullptr, NotOption2},
    {7500_txt, nullptr, 34003, nullptr, DdaOutsideTrunking},
};

// The first two rows are fixed; only the third depends on the tree and the model.
const Row kKeySettings[] = {
    {1500_txt, nullptr, 32921},
    {1501_txt, nullptr, 32922},
    {1506_txt, nullptr, 33036, nullptr, OneTouch},
};

// Child lists are arrays of their own and have to be defined before the row that names them.
const Row kDigitalSignalling[] = {{1666_txt, nullptr, 32927}};
const Row kDtmfSignalling[] = {
    {2816_txt, nullptr, 33019},
    {5402_txt, nullptr, 33020},
    {3425_txt, nullptr, 32791, nullptr, XrTemplatesUnderDtmf},
};
const Row kMdcSignalling[] = {{1703_txt, nullptr, 33017}, {1704_txt, nullptr, 33018}};
const Row kTwoToneSignalling[] = {{2611_txt, nullptr, 33021}, {1695_txt, nullptr, 33022}};
// The last row shares command 32791 with the one in kDtmfSignalling. Their conditions ask for
// different options, so the two never appear together.
const Row kFiveToneSignalling[] = {
    {4865_txt, nullptr, 33026},
    {3015_txt, nullptr, 33040},
    {2806_txt, nullptr, 33027},
    {2809_txt, nullptr, 33028},
    {2854_txt, nullptr, 33029},
    {2834_txt, nullptr, 33031},
    {1653_txt, nullptr, 33030},
    {1505_txt, nullptr, 33033},
    {3426_txt, nullptr, 32791, nullptr, XrTemplatesUnderFiveTone},
};
// The groups carry command 0 and only hold children. Option 4 shows the digital, DTMF, MDC1200 and
// two-tone groups, option 2 the digital and five-tone ones, and another option the digital group
// alone.
const Row kSignallingSystems[] = {
    {917_txt, nullptr, 0, nullptr, nullptr, kDigitalSignalling},
    {0, "DTMF", 0, nullptr, Option4, kDtmfSignalling},
    {0, "MDC1200", 0, nullptr, Option4, kMdcSignalling},
    {2011_txt, nullptr, 0, nullptr, Option4, kTwoToneSignalling},
    {2012_txt, nullptr, 0, nullptr, Option2, kFiveToneSignalling},
};

// The two tone contacts rows exclude each other and differ only in caption; the command behind
// them is settled by PressCommand. Under option 4 the list has four rows, or three on the VLP2160.
const Row kContacts[] = {
    {917_txt, nullptr, 32928},
    {0, "DTMF", 33024, nullptr, Option4},
    {0, "MDC1200", 33023, nullptr, MdcContacts},
    {2049_txt, nullptr, kToneContacts, nullptr, Option4},
    {2050_txt, nullptr, kToneContacts, nullptr, Option2},
};

const Row kRxGroupLists[] = {{917_txt, nullptr, 32930}};
// Shared by the three trees under different captions: the portable tree uses text 1121 for the
// group, the other two use 802.
const Row kChannels[] = {{1657_txt, nullptr, 32862}, {1656_txt, nullptr, 32934}};

// ---- portable tree
// -------------------------------------------------------------------------------------------

const Row kPortableGeneral[] = {
    {1650_txt, nullptr, 0, nullptr, nullptr, kSignallingOptions},
    {997_txt, nullptr, 32906},
    {1622_txt, nullptr, 32907},
    {806_txt, nullptr, 32908},
    {1100_txt, nullptr, 32909, nullptr, NotVlp2160},
    {998_txt, nullptr, 32910, nullptr, NotVlp2160},
    {635_txt, nullptr, 32911},
    {999_txt, nullptr, 32912},
    {0, "VOX", 32913},
    {1454_txt, nullptr, 32914, nullptr, NotVlp2160},
    {859_txt, nullptr, 32915},
    {802_txt, nullptr, 32967, nullptr, NotXr620},
    {1626_txt, nullptr, 32968},
    {1487_txt, nullptr, 33037},
    {1108_txt, nullptr, 33038},
    {945_txt, nullptr, 33967, nullptr, PortableTemperature},
    {1119_txt, nullptr, 33969},
    {1027_txt, nullptr, 33992, nullptr, IpConfig},
};

// Pictures are set on this top level only; the shared subtrees below have none. Hiding a group
// here removes its children as well, because AddRows never reaches them.
const Row kPortableRoot[] = {
    {1705_txt, nullptr, 0, "grey_general_settings.ico", nullptr, kPortableGeneral},
    {1662_txt, nullptr, 32916, "grey_menu.ico", NotVlp2160},
    {1699_txt, nullptr, 0, "grey_messages.ico", nullptr, kMessages},
    {1661_txt, nullptr, 0, "grey_buttons.ico", nullptr, kKeySettings},
    {0, "GPS", 32923, "grey_gps.ico"},
    {1698_txt, nullptr, 32924, "grey_man_down.ico"},
    {2852_txt, nullptr, 0, "grey_folder.ico", nullptr, kSignallingSystems},
    {1474_txt, nullptr, 0, "grey_folder.ico", nullptr, kContacts},
    {1664_txt, nullptr, 0, "grey_folder.ico", nullptr, kRxGroupLists},
    {1121_txt, nullptr, 0, "grey_folder.ico", nullptr, kChannels},
    {3420_txt, nullptr, 32791, "grey_folder.ico", NotXr620},
    {1655_txt, nullptr, 32859, "grey_folder.ico"},
    {1462_txt, nullptr, 32855, "grey_folder.ico"},
    {1804_txt, nullptr, 32973, "grey_folder.ico"},
    {5904_txt, nullptr, 33989, "grey_folder.ico"},
};

// ---- mobile tree
// ---------------------------------------------------------------------------------------------

const Row kMobileGeneral[] = {
    {1650_txt, nullptr, 0, nullptr, nullptr, kSignallingOptions},
    {997_txt, nullptr, 32906},
    {1622_txt, nullptr, 32907},
    {1100_txt, nullptr, 32909},
    {998_txt, nullptr, 32910},
    {635_txt, nullptr, 32911},
    {999_txt, nullptr, 32912},
    {802_txt, nullptr, 32967},
    {1626_txt, nullptr, 32968},
    {1487_txt, nullptr, 33037},
    {1108_txt, nullptr, 33038},
    {5629_txt, nullptr, 33039},
    {945_txt, nullptr, 33967, nullptr, MobileTemperature},
    {1119_txt, nullptr, 33969},
};

// The 32791 row has no condition, and so XrTemplatesUnderDtmf and XrTemplatesUnderFiveTone must go
// on refusing this tree.
const Row kMobileRoot[] = {
    {1705_txt, nullptr, 0, "grey_general_settings.ico", nullptr, kMobileGeneral},
    {1662_txt, nullptr, 32916, "grey_menu.ico"},
    {1699_txt, nullptr, 0, "grey_messages.ico", nullptr, kMessages},
    {1661_txt, nullptr, 0, "grey_buttons.ico", nullptr, kKeySettings},
    {1131_txt, nullptr, 32923, "grey_gps.ico"},
    {2852_txt, nullptr, 0, "grey_folder.ico", nullptr, kSignallingSystems},
    {1474_txt, nullptr, 0, "grey_folder.ico", nullptr, kContacts},
    {1664_txt, nullptr, 0, "grey_folder.ico", nullptr, kRxGroupLists},
    {802_txt, nullptr, 0, "grey_folder.ico", nullptr, kChannels},
    {3420_txt, nullptr, 32791, "grey_folder.ico"},
    {1655_txt, nullptr, 32859, "grey_folder.ico"},
    {1462_txt, nullptr, 32855, "grey_folder.ico"},
    {1804_txt, nullptr, 32973, "grey_folder.ico"},
    {5904_txt, nullptr, 33989, "grey_folder.ico"},
    {5650_txt, nullptr, 33997, "grey_folder.ico", Telemetry},
};

// ---- trunking tree
// -------------------------------------------------------------------------------------------

const Row kTrunkingGeneral[] = {
    {1662_txt, nullptr, 32916, nullptr, NotVlp2160},
    {1650_txt, nullptr, 0, nullptr, nullptr, kSignallingOptions},
    {997_txt, nullptr, 32906},
    {1622_txt, nullptr, 32907},
    {806_txt, nullptr, 32908, nullptr, PortableOrNb},
    {1100_txt, nullptr, 32909, nullptr, NotVlp2160},
    {998_txt, nullptr, 32910, nullptr, NotVlp2160},
    {635_txt, nullptr, 32911},
    {999_txt, nullptr, 32912},
    {0, "VOX", 32913, nullptr, PortableOrNb},
    {1454_txt, nullptr, 32914, nullptr, PortableOrNbNotVlp},
    {859_txt, nullptr, 32915, nullptr, PortableOrNb},
    {802_txt, nullptr, 32967, nullptr, NotXr620},
    {1626_txt, nullptr, 32968},
    {1698_txt, nullptr, 32924, nullptr, PortableOrNb},
    {1487_txt, nullptr, 33037, nullptr, NotPlainPortableOrNb},
    {945_txt, nullptr, 33967, nullptr, TrunkingTemperature},
    {1108_txt, nullptr, 33038, nullptr, NotPlainPortableOrNb},
    {5629_txt, nullptr, 33039, nullptr, MobileAccessories},
    {1119_txt, nullptr, 33969},
};

// Gathers under one group much of what the other trees list at their root, without pictures. The
// rows for 32916 and 32924 are in kTrunkingGeneral instead, and 33989 has no row in this tree.
const Row kConventional[] = {
    {1699_txt, nullptr, 0, nullptr, nullptr, kMessages},
    {1661_txt, nullptr, 0, nullptr, nullptr, kKeySettings},
    {1131_txt, nullptr, 32923},
    {2852_txt, nullptr, 0, nullptr, nullptr, kSignallingSystems},
    {1474_txt, nullptr, 0, nullptr, nullptr, kContacts},
    {1664_txt, nullptr, 0, nullptr, nullptr, kRxGroupLists},
    {802_txt, nullptr, 0, nullptr, nullptr, kChannels},
    {3420_txt, nullptr, 32791, nullptr, NotXr620},
    {1655_txt, nullptr, 32859},
    {1462_txt, nullptr, 32855},
    {1804_txt, nullptr, 32973},
    {5650_txt, nullptr, 33997, nullptr, TrunkMobileTelemetry},
};

// A text number does not identify a page: 7101 stands here for command 34016 and in kMptTrunking
// for 33951.
const Row kBaseSettings[] = {
    {0, "GPS", 32984},          {6514_txt, nullptr, 32985},
    {1506_txt, nullptr, 33990}, {6516_txt, nullptr, 32987},
    {6517_txt, nullptr, 32919}, {6518_txt, nullptr, 32920},
    {6519_txt, nullptr, 32991}, {7101_txt, nullptr, 34016, nullptr, Tt3},
};
const Row kNetwork[] = {{90034_txt, nullptr, 32992}};
const Row kHunt[] = {{6628_txt, nullptr, 32993}, {4205_txt, nullptr, 32933}};
const Row kDial1343E[] = {{6554_txt, nullptr, 33002}, {6555_txt, nullptr, 32935}, {6556_txt, nullptr, 32936}};
const Row kDialPlan[] = {
    {6521_txt, nullptr, 33001},
    {0, "1343-E", 0, nullptr, nullptr, kDial1343E},
    {0, "MPT1343", 32998},
};
// Four rows, or two when the model has the DmrTrunking rule.
const Row kTrunkingContacts[] = {
    {1474_txt, nullptr, 32999},
    {6631_txt, nullptr, 33970},
    {6522_txt, nullptr, 33000, nullptr, OwnClusters},
    {6523_txt, nullptr, 32931, nullptr, OwnClusters},
};
const Row kSystem[] = {{2603_txt, nullptr, 32932}};

// Some captions appear twice, on a group and on a row inside it: text 90034 is a group with
// command 0 here, while its child in kNetwork sends 32992.
const Row kDigitalTrunking[] = {
    {6511_txt, nullptr, 0, nullptr, nullptr, kBaseSettings},
    {90034_txt, nullptr, 0, nullptr, nullptr, kNetwork},
    {6628_txt, nullptr, 0, nullptr, nullptr, kHunt},
    {6512_txt, nullptr, 0, nullptr, nullptr, kDialPlan},
    {1474_txt, nullptr, 0, nullptr, nullptr, kTrunkingContacts},
    {2603_txt, nullptr, 0, nullptr, nullptr, kSystem},
};

// No row has a condition of its own; MptTrunking on the parent row decides for the whole list.
const Row kMptTrunking[] = {
    {7051_txt, nullptr, 33957}, {7101_txt, nullptr, 33951}, {7151_txt, nullptr, 33952},
    {1500_txt, nullptr, 34013}, {7201_txt, nullptr, 33953}, {7251_txt, nullptr, 33954},
    {7301_txt, nullptr, 33955}, {7320_txt, nullptr, 34019}, {7311_txt, nullptr, 34001},
    {7171_txt, nullptr, 34008}, {7172_txt, nullptr, 34010}, {6523_txt, nullptr, 34011},
    {7329_txt, nullptr, 34005},
};

// With subtype 18 a model without the DmrTrunking rule gets all four groups, and one with it the
// first three. With subtype 16 only the first two remain.
const Row kTrunkingRoot[] = {
    {1705_txt, nullptr, 0, "grey_menu.ico", nullptr, kTrunkingGeneral},
    {1649_txt, nullptr, 0, "grey_general_settings.ico", nullptr, kConventional},
    {6510_txt, nullptr, 0, "grey_buttons.ico", DigitalTrunking, kDigitalTrunking},
    {7001_txt, nullptr, 0, "grey_buttons.ico", MptTrunking, kMptTrunking},
};

} // namespace

// The spans refer to constant arrays that last as long as the program, so a caller may keep them.
// Tree::None gives an empty span.
std::span<const Row> RootRows(Tree tree) {
    switch (tree) {
    case Tree::Portable:
        return kPortableRoot;
    case Tree::Mobile:
        return kMobileRoot;
    case Tree::Trunking:
        return kTrunkingRoot;
    default:
        return {};
    }
}

// The order of the tests decides where they overlap. A model with the AccessoryPages rule but not
// TreePortable gets the mobile tree at subtype 5 and the trunking tree at 18, unless it is one of
// the models named below.
Tree ChooseTree(const State& s) {
    const bool conventional = s.subType < 16;
    if (IsPortable(s) && conventional) {
        return Tree::Portable;
    }
    // The YM520 and YM520H take the mobile tree even with a subtype of 16 or more, so they must be
    // tested before the trunking case.
    if (Is(s, {models::kYM520, models::kYM520H}) || (Has(s, ModelRule::AccessoryPages) && conventional)) {
        return Tree::Mobile;
    }
    // The NB305D needs no trunking subtype: when the tests above have not caught it, it gets this
    // tree with any.
    if (((IsPortable(s) || Has(s, ModelRule::AccessoryPages)) && !conventional) || Is(s, {models::kNB305D})) {
        return Tree::Trunking;
    }
    return Tree::None;
}

// Starts from the model name, which then may give way to a language text or to a name tied to a
// marker file. The marker order differs between the trees, and so does whether a marker can
// replace a language text, so the branches cannot simply be merged.
QString RootCaption(const State& s, Tree tree) {
    const auto text = [](int number) { return CBase::GetLangText(number); };
    QString caption = s.model;
    switch (tree) {
    case Tree::Portable:
        if (Is(s, {models::kVKP2160})) {
            caption = text(660_txt);
        } else if (Is(s, {models::kVLP2160})) {
            caption = text(661_txt);
        }
        // The first marker present ends the tests, whether or not it renames this model.
        if (s.Marker("Kovra1.txt")) {
            // An XR410 with both Kovra1.txt and pelk.txt becomes NE305. Another model with
            // Kovra1.txt keeps its caption, and pelk.txt is not looked at.
            if (Is(s, {models::kXR410})) {
                caption = QStringLiteral("NE305");
            }
        } else if (s.Marker("pelk.txt") && Is(s, {models::kXR410})) {
            caption = QStringLiteral("BKS312");
        }
        return caption;
    case Tree::Trunking:
        // These four models return at once, so no marker file can change their caption in this
        // tree.
        if (Is(s, {models::kVKP2160})) {
            return text(660_txt);
        }
        if (Is(s, {models::kVLP2160})) {
            return text(661_txt);
        }
        if (Is(s, {models::kVKM2160})) {
            return text(658_txt);
        }
        if (Is(s, {models::kVLM2160})) {
            return text(659_txt);
        }
        // The first marker found settles the caption. An XR410 with both Dusmere.txt and pelk.txt
        // keeps its model name, because the Dusmere.txt test returns before BKS312 is reached.
        if (s.Marker("Dusmere.txt")) {
            return Is(s, {models::kXM560}) ? QStringLiteral("LC-300-K5") : caption;
        }
        if (s.Marker("pelk.txt")) {
            return Is(s, {models::kXR410}) ? QStringLiteral("BKS312") : caption;
        }
        if (s.Marker("Kovra1.txt")) {
            return Is(s, {models::kXR420}) ? QStringLiteral("NF304") : caption;
        }
        return caption;
    case Tree::Mobile:
        // These names are provisional, since the markers below may still replace them: an XM530
        // first becomes XM530L and then, with Kovra1.txt, XM210.
        if (Is(s, {models::kVKM2160})) {
            caption = text(658_txt);
        } else if (Is(s, {models::kVLM2160})) {
            caption = text(659_txt);
        } else if (Is(s, {models::kXM530})) {
            caption = QStringLiteral("XM530L");
        } else if (Is(s, {models::kYM520})) {
            caption = QStringLiteral("YM520L");
        }
        if (s.Marker("Kovra1.txt")) {
            if (Is(s, {models::kXM530, models::kYM520})) {
                caption = QStringLiteral("XM210");
            }
        } else if (s.Marker("pelk.txt")) {
            if (Is(s, {models::kXM530})) {
                caption = QStringLiteral("BKS315");
            }
        } else if (s.Marker("Dusmere.txt") && Is(s, {models::kXM560})) {
            caption = QStringLiteral("LC-300-K5");
        }
        return caption;
    default:
        return QString();
    }
}

const char* RootPicture(const State& s, Tree tree) {
    // Only the portable and trunking trees look at the model; the mobile tree always takes the
    // common picture at the end.
    if (tree == Tree::Portable || tree == Tree::Trunking) {
        if (Is(s, {models::kXR410, models::kXR420})) {
            return "one_radio_z.ico";
        }
        if (Is(s, {models::kVLP2160})) {
            return "one_radio_n.ico";
        }
        if (Is(s, {models::kXR620, models::kVKP2160})) {
            return "one_radio_l.ico";
        }
    }
    // Tree::None has no picture. Build returns before it would ask for one, so the null does not
    // reach it.
    return tree == Tree::None ? nullptr : "one_radio_m.ico";
}

// Takes the state at the time of the press, not of the build, so one stored placeholder serves
// both options.
int PressCommand(int command, const State& s) {
    if (command != kToneContacts) {
        return command;
    }
    switch (s.SignallingOption()) {
    case 4:
        return 33025;
    case 2:
        return 33034;
    default:
        // Neither option applies, so there is no page to open. Build makes tone contacts rows only
        // under options 4 and 2, so 0 comes up when the state passed here differs from the one the
        // tree was built with.
        return 0;
    }
}

} // namespace TreeTable
