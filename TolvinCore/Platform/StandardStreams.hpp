// The process's standard error as a plain byte sink, and the way a program ends.
#pragma once

#include <string_view>

namespace tolvin {

struct StandardStreams {
    StandardStreams() = delete;

    // Writes the whole text to standard error, in one write whenever the system takes it
    // at once, so that the lines of processes sharing the stream do not interleave.
    // Failures are ignored: there is nowhere left to report them.
    static void writeError(std::string_view text);

    // Flushes standard output and standard error, then ends the process at once with
    // `code`: no static destructors, no exit handlers, no freeing of what is still held.
    // For a program whose work is done and whose files are closed; anything another thread
    // is still doing is dropped.
    [[noreturn]] static void exitAfterFlushing(int code);
};

} // namespace tolvin
