#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>

#include <array>
#include <chrono>
#include <cstdint>
#include <mutex>

// The repeater's bench side: the test and alignment commands it takes, the values it answers queries with,
// the channel reports of CHECK, the bit-error reports it streams while test mode 2 runs and the squelch
// readings it streams while a squelch measurement runs. SAVE stores the values of a group.
class RepeaterSimBench {
public:
    struct Triple {
        uint32_t index = 0;
        uint32_t frequency = 0;
        uint32_t value = 0;
    };
    struct Values {
        uint32_t clock = 0;
        std::array<Triple, 8> bpf{}, powLow{}, powHigh{};
        std::array<uint32_t, 64> sql{}; // in the order of the SQL reply
        // DEV_LOW and DEV_HIGH: point frequency and value, the DC offset kept in index (DEV_HIGH answers
        // 65535).
        std::array<Triple, 8> devLow{}, devHigh{};
    };

    RepeaterSimBench();

    // Handles a received line; false when it is no bench line. reply gets what the repeater sends back.
    bool Take(const QByteArray& line, QByteArray* reply);
    // What the repeater sends on its own at this moment (the streams).
    QByteArray Tick();

    // Settings of the scripted repeater.
    void SetValues(const Values& values);
    Values CurrentValues() const;
    // The values as the last SAVE of each group left them.
    Values SavedValues() const;
    QList<int> Saves() const;
    // The CHECK reply body (after "CHECK") for a channel; channels without one answer with error 1.
    void SetChannel(int channel, const QByteArray& body);
    // The error values the BER stream reports, one report per interval, in order; then it falls silent.
    void SetBerErrors(const QList<uint32_t>& errors, uint32_t total = 1000, uint32_t missed = 2);
    // The readings sent together in every squelch measurement interval.
    void SetSqlReadings(const QList<uint32_t>& readings);
    void SetStreamInterval(int ms);
    // Replies in place of the proper one for a query name (damaged replies; an empty one leaves the query
    // unanswered), until cleared.
    void SetRawReply(const QByteArray& name, const QByteArray& reply);
    void ClearRawReply(const QByteArray& name);
    // Cuts the reply to a group's query after its first count points (0..8; SQL: count numbers, 0..64), as a
    // repeater that answers in part does; false for another name or count.
    static inline const QList<QByteArray> kCutGroups = {"BPF", "POWLOW",  "POWHIGH",
                                                        "SQL", "DEV_LOW", "DEV_HIGH"};
    bool SetCut(const QByteArray& name, int count);
    // Answers the query of BPF, POWLOW or POWHIGH with its points in this order, each group under the point
    // number it holds, as a repeater that lists its points in another order does; a point given twice stands
    // in for one left out. A cut then keeps the first points of this order. false for another name or for
    // anything but 8 points 0..7.
    static inline const QList<QByteArray> kOrderedGroups = {"BPF", "POWLOW", "POWHIGH"};
    bool SetOrder(const QByteArray& name, const QList<int>& points);

    int Mode() const;
    bool Keyed() const;
    bool Measuring() const;
    int BerReportsSent() const;

private:
    QByteArray QueryReply(const QByteArray& name) const;
    void Command(const QByteArray& body, QByteArray* reply);

    mutable std::mutex lock_;
    Values values_;
    Values saved_;
    QList<int> saves_;
    QMap<int, QByteArray> channels_;
    QMap<QByteArray, QByteArray> raw_;
    QMap<QByteArray, int> cuts_;
    QMap<QByteArray, QList<int>> orders_;
    QList<uint32_t> berErrors_;
    uint32_t berTotal_ = 1000;
    uint32_t berMissed_ = 2;
    int berSent_ = 0;
    QList<uint32_t> sqlReadings_;
    int mode_ = 0;
    bool keyed_ = false;
    bool measuring_ = false;
    int intervalMs_ = 100;
    std::chrono::steady_clock::time_point nextStream_{};
};
