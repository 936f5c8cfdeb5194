#pragma once

#include "common/IniLib.h"

#include <QString>

#include <cstdint>
#include <variant>

// The sections of the repeater's configuration file.
namespace repeatersections {
inline const QString kModel = QStringLiteral("SECTION_MODEL");
inline const QString kCommon = QStringLiteral("SECTION_COMMON");
inline const QString kChannels = QStringLiteral("SECTION_CHN");
inline const QString kNet = QStringLiteral("SECTION_NETSET");
inline const QString kFan = QStringLiteral("SECTION_FAN");
} // namespace repeatersections

// One key of a configuration section bound to the record member that holds its value. The INI value type
// follows from the member's width (8, 16, 32 bits, text); an IPv4 address names its type explicitly.
template <class Record>
struct RepeaterKey {
    using Member = std::variant<QString Record::*, uint8_t Record::*, uint16_t Record::*, uint32_t Record::*,
                                int32_t Record::*>;

    const char* name;
    Member member;
    int type;

    template <class T>
    constexpr RepeaterKey(const char* keyName, T Record::*field, int explicitType = 0)
        : name(keyName), member(field), type(explicitType ? explicitType : TypeOf<T>()) {}

    // Reads the key into the record's member; false (member untouched) when the key is absent.
    bool Read(const CfgFile* cfg, const QString& section, Record& record) const {
        return std::visit(
            [&](auto field) {
                auto value = record.*field;
                if (CfgGetValue(cfg, section, QString::fromLatin1(name), &value, type) < 0) {
                    return false;
                }
                record.*field = value;
                return true;
            },
            member);
    }

    bool Write(CfgFile* cfg, const QString& section, const Record& record) const {
        return std::visit(
            [&](auto field) {
                return CfgSetValue(cfg, section, QString::fromLatin1(name), &(record.*field), type) == 1;
            },
            member);
    }

    void Clear(Record& record) const {
        std::visit([&](auto field) { record.*field = {}; }, member);
    }

private:
    template <class T>
    static constexpr int TypeOf() {
        if constexpr (std::is_same_v<T, QString>) {
            return CFG_STRING;
        } else if constexpr (std::is_same_v<T, uint8_t>) {
            return CFG_UINT8;
        } else if constexpr (std::is_same_v<T, uint16_t>) {
            return CFG_UINT16;
        } else if constexpr (std::is_same_v<T, uint32_t>) {
            return CFG_UINT32;
        } else {
            return CFG_LONG;
        }
    }
};
