#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

// A radio model as the user chooses it: kind, model, sub-type and band (a custom band with its limits and
// intermediate frequency). File > New, Model > Radio Model and the start-up check all set the model globals
// through ModelChoice::Apply, so that what one of them sets the others set too; a repeater file, a codeplug
// file or radio read, a CSV import, the start-up's system.ini and last file, and a failed load putting the
// globals back set them through ModelChoice as well. Nothing else writes them.
struct ModelChoice {
    static constexpr int kCustomBand = 16;
    static constexpr int kFixedIfHz = 49950000; // the intermediate frequency of the fixed bands

    int kind = 0; // 0 portable, 1 mobile, 2 the repeater
    QString model;
    uint8_t subType = 2;    // 16 and more: trunking; the low four bits name the signalling set
    int repeaterModel = 0;  // the repeater's model index, which is its signalling set
    int band = 1;           // 0..3, or kCustomBand
    double customLow = 0.0; // a custom band's limits in MHz and its intermediate frequency and options
    double customHigh = 0.0;
    int customIfHz = kFixedIfHz;
    int customIfConversion = 0;
    uint8_t customDoubling = 0;
    int customDcsPolarity = 0;

    struct BandEdges {
        double lowMHz;
        double highMHz;
    };
    static constexpr int kFixedBands = 4;

    // The edges of a fixed band, 0..3, as the model has it: 136 - 174, 400 - 470, 450 - 520 and 350 - 400
    // MHz, NB305D's band 3 350 - 370 MHz. Every table of band edges reads them here; nothing for another
    // band.
    static std::optional<BandEdges> FixedBandEdges(int band, QStringView model);

    // What File > New offers first for a kind: XR410, XM530 or the repeater, each with its first sub-type and
    // the 400 - 470 MHz band.
    static ModelChoice NewDefault(int kind);

    // Sets the model globals: model, kind, sub-type and signalling set, band number, band limits and the
    // intermediate frequency with its options.
    void Apply() const;
    // The same but the intermediate frequency and its options, which stay as they are: what a repeater file's
    // model record carries.
    void ApplyWithoutIf() const;

    // Takes a loaded file's or a read radio's whole model as it stands there: model, kind, sub-type, band
    // number, the signalling set, and the band's edges and intermediate frequency with its options from the
    // custom fields whatever the band (a file keeps them for every band).
    void ApplyLoaded(int signallingSet) const;
    // Takes the model, kind, sub-type and the given signalling set alone; the band and the intermediate
    // frequency stay as they are.
    void ApplyModel(int signallingSet) const;
    // Takes a model name alone (the program's personality: a radio or the repeater).
    static void ApplyModelName(const QString& model);
    // Takes the intermediate frequency of the fixed bands with its options off.
    static void ApplyFixedIf();
    // Takes a band number and a signalling set alone; the band's edges stay as they are.
    static void ApplyBandNumber(int band, int signallingSet);
    // Takes a loaded file's or a read radio's band number and edges as they stand there, and its signalling
    // set; the model, kind, sub-type and intermediate frequency stay as they are.
    static void ApplyLoadedBand(int band, double lowMHz, double highMHz, int signallingSet);
    // Takes a loaded band's number and edges alone.
    static void ApplyLoadedBand(int band, double lowMHz, double highMHz);
    // Takes band edges alone, of a band whose number is already the current one.
    static void ApplyBandEdges(double lowMHz, double highMHz);
};
