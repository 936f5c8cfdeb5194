#pragma once

#include <QByteArray>
#include <QSet>

#include <initializer_list>

// The keys of a section that a write of a record covers: every key of the record (a file, a template, an
// import or the repeater's own configuration taken whole), or only the keys named, as a settings view writes
// only what the user set: the other keys keep their text, and a key the configuration lacks stays absent.
class RepeaterKeySet {
public:
    // No key.
    RepeaterKeySet() = default;
    RepeaterKeySet(std::initializer_list<const char*> keys) {
        for (const char* key : keys) {
            Add(key);
        }
    }
    static RepeaterKeySet Every() {
        RepeaterKeySet every;
        every.every_ = true;
        return every;
    }

    RepeaterKeySet& Add(const char* key) {
        keys_.insert(QByteArray(key));
        return *this;
    }
    bool Covers(const char* key) const { return every_ || keys_.contains(QByteArray(key)); }
    bool IsEmpty() const { return !every_ && keys_.isEmpty(); }
    void Clear() {
        every_ = false;
        keys_.clear();
    }

private:
    bool every_ = false;
    QSet<QByteArray> keys_;
};
