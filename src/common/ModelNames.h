#pragma once

#include <QStringView>

// The names of the radio models. The rules that tell the models apart are the model table of the codeplug
// (codeplug/ModelTraits.h); the names alone serve the few rules that concern one model, also below the
// codeplug.
namespace models {
inline constexpr QStringView kXR410 = u"XR410";
inline constexpr QStringView kXR420 = u"XR420";
inline constexpr QStringView kXR620 = u"XR620";
inline constexpr QStringView kNB305D = u"NB305D";
inline constexpr QStringView kXM530 = u"XM530";
inline constexpr QStringView kYM520 = u"YM520";
inline constexpr QStringView kXM530H = u"XM530H";
inline constexpr QStringView kYM520H = u"YM520H";
inline constexpr QStringView kXM560 = u"XM560";
inline constexpr QStringView kVKP2160 = u"VKP2160";
inline constexpr QStringView kVLP2160 = u"VLP2160";
inline constexpr QStringView kVKM2160 = u"VKM2160";
inline constexpr QStringView kVLM2160 = u"VLM2160";
inline constexpr QStringView kVTR2160 = u"VTR2160"; // the repeater
} // namespace models
