/*
 * Writes to standard error past the stdio buffers, and ends the process through _exit, which does
 * not flush those buffers; hence the explicit flushes before it.
 */
#include "Platform/StandardStreams.hpp"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace tolvin {

void StandardStreams::writeError(std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        text.remove_prefix(static_cast<size_t>(written));
    }
}

void StandardStreams::exitAfterFlushing(int code)
{
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(code);
}

} // namespace tolvin
