// Keeps a condition that is checked over and over (an absent program, a failing probe)
// to one log line each time it changes, instead of one per check.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

namespace tolvin {

// Copies share one record, so that a value type holding it stays copyable. Safe to use
// from several threads at once.
class LogOnChange {
public:
    LogOnChange();

    // Notes `state` as the current one for `subject`; true when it differs from the one
    // noted before (the first note is a change). Log only when this holds.
    bool changed(std::string_view subject, std::string_view state) const;

private:
    struct Record {
        std::mutex lock;
        std::map<std::string, std::string, std::less<>> states;
    };
    std::shared_ptr<Record> m_record;
};

} // namespace tolvin
