#include "Platform/ThreadPriority.hpp"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

namespace tolvin {

namespace {

// ioprio_set(2) has no wrapper in glibc.
constexpr int ioprioWhoProcess = 1;
constexpr int ioprioClassBestEffort = 2;
constexpr int ioprioClassIdle = 3;
constexpr int ioprioClassShift = 13;
constexpr int ioprioLowestBestEffortLevel = 7;

} // namespace

void ThreadPriority::lowerCallingThreadToBackground()
{
    // On Linux a "process" here is the calling thread: each thread has its own niceness,
    // and what it creates inherits it.
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int current = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0 && current < backgroundNiceness)
        ::setpriority(PRIO_PROCESS, thread, backgroundNiceness);
    const long io = ::syscall(SYS_ioprio_get, ioprioWhoProcess, static_cast<int>(thread));
    if (io >= 0 && (io >> ioprioClassShift) != ioprioClassIdle)
        ::syscall(SYS_ioprio_set, ioprioWhoProcess, static_cast<int>(thread),
            (ioprioClassBestEffort << ioprioClassShift) | ioprioLowestBestEffortLevel);
}

} // namespace tolvin
