#pragma once

#include <QString>

#include <array>

// The test points' default frequencies of a radio's band, used by the tuning table when the table it read
// holds none: 8 receive and 8 transmit frequencies in MHz by the model's kind (0 portable, 1 mobile, 2 any
// other), the band index (0 136-174, 1 400-470, 2 450-520, 3 350-400, 16 custom) and the model name.
namespace TestFrequencyDefaults {

struct Points {
    std::array<double, 8> rx{};
    std::array<double, 8> tx{};
};

// False, points unchanged, for a band index without defaults.
bool Of(int kind, int band, const QString& model, Points& points);

} // namespace TestFrequencyDefaults
