/*
 * Turns a chosen or loaded model into the global model variables. A user's choice goes through
 * Apply, which derives the band edges and intermediate frequency from the band number; loaded data
 * goes through the ApplyLoaded functions, which take the stored edges without a lookup. Both paths
 * end in the same small setters.
 */
#include "codeplug/ModelChoice.h"

#include "codeplug/CodeplugGlobals.h"
#include "codeplug/ModelTraits.h"
#include "common/Globals.h"
#include "common/ModelNames.h"

// The fields not set here keep the struct's defaults: sub-type 2, band 1 and the fixed
// intermediate frequency. A kind other than 0 or 1 gets the repeater's name.
ModelChoice ModelChoice::NewDefault(int kind) {
    ModelChoice choice;
    choice.kind = kind;
    choice.model = kind == 0   ? models::kXR410.toString()
                   : kind == 1 ? models::kXM530.toString()
                               : models::kVTR2160.toString();
    return choice;
}

std::optional<ModelChoice::BandEdges> ModelChoice::FixedBandEdges(int band, QStringView model) {
    static constexpr BandEdges kBands[kFixedBands] = {{136, 174}, {400, 470}, {450, 520}, {350, 400}};
    static constexpr int kNarrowBand = 3;
    static constexpr double kNarrowBandHighMHz = 370;
    // kCustomBand (16) ends here too, which sends ApplyWithoutIf on to the custom limits.
    if (band < 0 || band >= kFixedBands) {
        return std::nullopt;
    }
    BandEdges edges = kBands[band];
    if (band == kNarrowBand && ModelHas(model, ModelRule::Nb305dBands)) {
        edges.highMHz = kNarrowBandHighMHz;
    }
    return edges;
}

namespace {

void ApplyIf(int hz, int conversion, uint8_t doubling, int dcsPolarity) {
    g_nIfFrequency = hz;
    g_nIfConversionMode = conversion;
    g_bFrequencyDoubling = doubling;
    g_nDcsPolarity = dcsPolarity;
}

} // namespace

void ModelChoice::Apply() const {
    ApplyWithoutIf();
    // A fixed band also switches the options off, so nothing of an earlier custom band survives.
    if (band == kCustomBand) {
        ApplyIf(customIfHz, customIfConversion, customDoubling, customDcsPolarity);
    } else {
        ApplyFixedIf();
    }
}

void ModelChoice::ApplyFixedIf() {
    ApplyIf(kFixedIfHz, 0, 0, 0);
}

void ModelChoice::ApplyWithoutIf() const {
    // Sub-type 18 gives signalling set 18 & 0x0F = 2; the trunking bit stays in g_bySubType.
    ApplyModel(kind == 2 ? repeaterModel : subType & 0x0F);
    g_nFreqNo = band;
    // A band that is neither 0..3 nor 16 changes the number but leaves the old edges.
    if (const auto edges = FixedBandEdges(band, model)) {
        ApplyBandEdges(edges->lowMHz, edges->highMHz);
    } else if (band == kCustomBand) {
        ApplyBandEdges(customLow, customHigh);
    }
}

void ModelChoice::ApplyLoaded(int signallingSet) const {
    ApplyModel(signallingSet);
    ApplyLoadedBand(band, customLow, customHigh);
    // Taken for fixed bands too, unlike in Apply, so a file's own frequency is kept.
    ApplyIf(customIfHz, customIfConversion, customDoubling, customDcsPolarity);
}

void ModelChoice::ApplyModel(int signallingSet) const {
    ApplyModelName(model);
    g_nRadioKind = kind;
    g_bySubType = subType;
    g_nSubTypeLow = signallingSet;
}

void ModelChoice::ApplyModelName(const QString& model) {
    g_strRadioModel = model;
}

void ModelChoice::ApplyBandNumber(int band, int signallingSet) {
    g_nFreqNo = band;
    g_nSubTypeLow = signallingSet;
}

void ModelChoice::ApplyLoadedBand(int band, double lowMHz, double highMHz, int signallingSet) {
    ApplyBandNumber(band, signallingSet);
    ApplyBandEdges(lowMHz, highMHz);
}

void ModelChoice::ApplyLoadedBand(int band, double lowMHz, double highMHz) {
    g_nFreqNo = band;
    ApplyBandEdges(lowMHz, highMHz);
}

void ModelChoice::ApplyBandEdges(double lowMHz, double highMHz) {
    g_dMinRxFreq = lowMHz;
    g_dMaxRxFreq = highMHz;
}
