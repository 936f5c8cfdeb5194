/*
 * Fills eight receive and eight transmit test frequencies in MHz from fixed tables, chosen by
 * kind, band index and, for a few portables, the model name. The custom band is answered first,
 * whatever the kind; mobiles then have tables of their own, and the remaining kinds share the last
 * set. Nothing is kept between calls.
 */
#include "link/TestFrequencyDefaults.h"

namespace TestFrequencyDefaults {

namespace {

using Row = std::array<double, 8>;

// The match is exact and case-sensitive, so "xr410" is not taken for "XR410".
bool IsOneOf(const QString& model, std::initializer_list<const char*> models) {
    for (const char* m : models) {
        if (model == QLatin1String(m)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool Of(int kind, int band, const QString& model, Points& points) {
    const bool portable = kind == 0;
    const bool mobile = kind == 1;
    // The older portables whose top points sit a little differently.
    const bool older = portable && IsOneOf(model, {"XR410", "XR420", "NB305D"});
    // Filled aside and copied to points only once the band is known, so a false return leaves the
    // caller's values as they were.
    Points p;
    if (band == 16) {
        points = p; // custom band: every point 0
        return true;
    }
    if (mobile) {
        switch (band) {
        case 0:
            p.rx = Row{136.0125, 142.0125, 148.0125, 154.985, 155.025, 161.0125, 167.0125, 173.9875};
            p.tx = Row{136, 142, 148, 154.9875, 155.0125, 161, 167, 174};
            break;
        case 1:
            p.rx = Row{400.05, 412.05, 424.05, 434.95, 435.05, 447.05, 459.05, 469.95};
            p.tx = Row{400, 412, 424, 434.9, 435, 447, 459, 470};
            break;
        case 2:
            p.rx = Row{450.05, 462.05, 474.05, 484.95, 485.05, 497.05, 509.05, 519.95};
            p.tx = Row{450, 462, 474, 484.9, 485, 497, 509, 520};
            break;
        case 3:
            p.rx = Row{350.05, 360.05, 370.05, 374.975, 375.05, 380.05, 390.05, 399.95};
            p.tx = Row{350, 360, 370, 374.95, 375, 380, 390, 400};
            break;
        default:
            return false;
        }
        points = p;
        return true;
    }
    // Kinds other than 0 and 1 land here too, but get the newer values, since older requires kind
    // 0.
    switch (band) {
    case 0:
        p.rx = Row{136.05, 140.05, 146.05, 152.05, 158.05, 164.05, 170.05, older ? 173.975 : 173.95};
        p.tx = Row{136, 140, 146, 152, 158, 164, 170, 174};
        break;
    case 1:
        p.rx = Row{400.05, 410.05, older ? 420.05 : 421.05, 430.05, 440.05, 450.05, 460.05, 469.95};
        p.tx = Row{400, 410, 420, 430, 440, 450, 460, 470};
        break;
    case 2:
        p.rx = Row{450.05, 460.05, 470.05, 480.05, 490.05, 500.05, 510.05, 519.95};
        p.tx = Row{450, 460, 470, 480, 490, 500, 510, 520};
        break;
    case 3:
        // Only three points are used here; the other five stay 0, which
        // CTuningTable::TestFrequencyOutside skips.
        if (portable && model == QLatin1String("NB305D")) {
            p.rx = Row{350.05, 360.05, 369.9875, 0, 0, 0, 0, 0};
            p.tx = Row{350, 360, 369.95, 0, 0, 0, 0, 0};
        } else {
            p.rx = Row{350.05, 360.05, 370.05, 380.05, 389.95, 399.95, 400, 400};
            p.tx = Row{350, 360, 370, 380, 390, 400, 400, 400};
        }
        break;
    default:
        return false;
    }
    points = p;
    return true;
}

} // namespace TestFrequencyDefaults
