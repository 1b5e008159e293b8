// Telling that a process a test started (a grandchild, say) has ended, by its pid.
#pragma once

#include "Platform/FileSystem.hpp"
#include "support/Eventually.hpp"

#include <charconv>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace tolvin::testing {

// The pid a script printed at the start of `text`; 0 when there is none.
inline pid_t pidFrom(std::string_view text)
{
    pid_t pid = 0;
    std::from_chars(text.data(), text.data() + text.size(), pid);
    return pid;
}

// Whether `pid` has died (gone, or a zombie left to init). Waits for the kernel to finish
// it off, which comes a moment after the end of its pipes.
inline bool hasEnded(pid_t pid)
{
    const auto statPath = "/proc/" + std::to_string(pid) + "/stat";
    return eventually([&] {
        const auto stat = FileSystem::readFileIfExists(statPath);
        if (!stat)
            return true;
        const auto state = stat->rfind(") ");
        return state != std::string::npos && state + 2 < stat->size() && (stat->at(state + 2) == 'Z' || stat->at(state + 2) == 'X');
    });
}

} // namespace tolvin::testing
