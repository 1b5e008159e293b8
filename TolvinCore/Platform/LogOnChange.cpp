/*
 * Remembers the last state of each subject and compares and replaces it under one lock, so when
 * several threads note the same change, just one of them gets true.
 */
#include "Platform/LogOnChange.hpp"

namespace tolvin {

LogOnChange::LogOnChange()
    : m_record(std::make_shared<Record>())
{
}

bool LogOnChange::changed(std::string_view subject, std::string_view state) const
{
    std::lock_guard lock(m_record->lock);
    const auto found = m_record->states.find(subject);
    if (found == m_record->states.end()) {
        m_record->states.emplace(std::string(subject), std::string(state));
        return true;
    }
    if (found->second == state)
        return false;
    found->second = std::string(state);
    return true;
}

} // namespace tolvin
