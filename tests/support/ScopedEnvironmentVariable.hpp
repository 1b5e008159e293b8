// Sets or unsets one environment variable for a test's scope, then restores it.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace tolvin::testing {

class ScopedEnvironmentVariable {
public:
    // An absent `value` unsets the variable.
    ScopedEnvironmentVariable(std::string name, std::optional<std::string> value)
        : m_name(std::move(name))
    {
        if (const char* previous = std::getenv(m_name.c_str()))
            m_previous = previous;
        apply(value);
    }
    ~ScopedEnvironmentVariable() { apply(m_previous); }
    ScopedEnvironmentVariable(const ScopedEnvironmentVariable&) = delete;
    ScopedEnvironmentVariable& operator=(const ScopedEnvironmentVariable&) = delete;

private:
    void apply(const std::optional<std::string>& value) const
    {
        if (value)
            ::setenv(m_name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }

    std::string m_name;
    std::optional<std::string> m_previous;
};

} // namespace tolvin::testing
