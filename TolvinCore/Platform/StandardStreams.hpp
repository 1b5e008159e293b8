// The process's standard error as a plain byte sink.
#pragma once

#include <string_view>

namespace tolvin {

struct StandardStreams {
    StandardStreams() = delete;

    // Writes the whole text to standard error, in one write whenever the system takes it
    // at once, so that the lines of processes sharing the stream do not interleave.
    // Failures are ignored: there is nowhere left to report them.
    static void writeError(std::string_view text);
};

} // namespace tolvin
