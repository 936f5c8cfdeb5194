#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>

// A radio's stored alignment values as they cross the link: a 26-byte header and 352 little-endian value
// words. The 24 main rows are the adjust items of the test mode; two blocks of per-MHz values (one value per
// frequency point of the band) and the test points' frequencies follow. Also the radio's tuning data file
// (.bat): the frequency-point count N, then the value bytes.
class CTuningTable {
public:
    static constexpr int kTableBytes = 730;
    static constexpr int kHeaderBytes = 26;
    static constexpr int kValueBytes = 704;
    static constexpr int kValueWords = 352;
    static constexpr int kMainRows = 24;
    static constexpr int kMaxPoints = 80;
    static constexpr int kBlock1 = 106; // first word of block 1; block 2 follows it 80 words later
    static constexpr int kBlock2 = 186;
    static constexpr int kTestRx = 320; // 8 u32, Hz
    static constexpr int kTestTx = 336;
    static constexpr int kMinFileBytes = 2;
    static constexpr int kMaxFileBytes = 2 + kValueBytes;

    // A main row (1..24): its first value word and the number of values (1 or 8).
    struct Row {
        int firstWord;
        int values;
    };
    static Row RowOf(int row);

    // The frequency points of a band: N values per block, c rows of 8 per block and the values in the last
    // row (0: a full row).
    struct Points {
        int n = 0;
        int rows = 0;
        int lastRow = 0;
    };
    // False for N outside 1..80 (more points than a block holds, or none).
    static bool PointsOf(int n, Points& points);

    // A cell text as a decimal integer: leading blanks and a sign allowed, reading stops at the first other
    // character; empty or non-numeric text gives 0.
    static int64_t ParseInteger(const QString& text);
    // The text a typed or shown cell of a main row (1..24) or block row (25 and on) keeps: clamped to the
    // row's range and formatted again; rows without a range keep the text.
    static QString NormalizeCell(const QString& text, int row);

    CTuningTable();

    uint16_t Word(int word) const;
    void SetWord(int word, uint16_t value);
    uint32_t Long(int word) const;
    void SetLong(int word, uint32_t value);

    // The cell of a main row (row 1..24, value 0..7) as shown, and a cell text stored back.
    QString CellText(int row, int value) const;
    void SetCell(int row, int value, const QString& text);
    // Every value byte 0xFF (before the grid is taken back).
    void Erase();
    // The defaults of a new table; the blocks all 0x8000, the test points erased.
    void Initialize();

    // True when the table holds test frequencies (the first receive frequency is not erased).
    bool HasTestFrequencies() const;
    // Test point i (0..7), MHz; stored rounded to a multiple of 10 Hz.
    double TestRxMhz(int i) const { return Long(kTestRx + 2 * i) / 1e6; }
    double TestTxMhz(int i) const { return Long(kTestTx + 2 * i) / 1e6; }
    void SetTestFrequency(int i, double rxMhz, double txMhz);
    // The first test frequency (receive, then transmit, point by point), Hz, that lies outside
    // lowMhz..highMhz; 0 when every one lies inside or the table holds none. An erased or zero point is no
    // frequency.
    uint32_t TestFrequencyOutside(int lowMhz, int highMhz) const;
    static uint32_t RoundedHz(double mhz);

    // The 730 bytes sent to the radio, the header rebuilt.
    QByteArray Request() const;
    // The radio's reply body: only its value bytes are kept. False (nothing changed) for a short body.
    bool TakeReply(const QByteArray& body);

    // A radio .bat: 2..706 bytes, its first word N within 1..80; the value bytes it holds replace the
    // table's first ones. False (nothing changed) otherwise.
    bool LoadFile(const QByteArray& file, int& n, int& valueBytes);
    // The .bat of a table with n points and valueBytes value bytes.
    QByteArray FileBytes(int n, int valueBytes) const;

private:
    std::array<uint8_t, kTableBytes> m_bytes{};
};
