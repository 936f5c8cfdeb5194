#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// An environment variable set (or unset: nullopt) for a test's part, and put back as it was afterwards.
class VariableScope {
public:
    explicit VariableScope(const char* name)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_value(qgetenv(name)) {}
    VariableScope(const char* name, const std::optional<QByteArray>& value) : VariableScope(name) {
        Set(value);
    }
    ~VariableScope() { Set(m_had ? std::optional(m_value) : std::nullopt); }
    VariableScope(const VariableScope&) = delete;
    VariableScope& operator=(const VariableScope&) = delete;

    void Set(const std::optional<QByteArray>& value) const {
        if (value) {
            qputenv(m_name, *value);
        } else {
            qunsetenv(m_name);
        }
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_value;
};
