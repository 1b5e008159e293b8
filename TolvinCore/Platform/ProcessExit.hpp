// The end of the process, for structures that hold a lot of memory and nothing else.
// Once a program has waited for its last writes and tears down, freeing a large board's
// maps and lists one node at a time only holds the exit back (tens of milliseconds at
// 10,000 cards), while the system takes the whole address space back at once. So, after
// begin(), release() leaves such a structure unfreed. A build with the leak checker frees
// everything as always: a structure never freed would hide the leaks inside it.
#pragma once

#include <utility>

namespace tolvin {

struct ProcessExit {
    ProcessExit() = delete;

    // The process ends once the teardown that follows is over. Called by the program that
    // owns the process (never by a test, whose process goes on), after its last writes
    // are done or from where the teardown still waits for each of them; never undone.
    static void begin();
    // Whether release() leaves structures unfreed: after begin(), without the leak checker.
    static bool leavesMemoryToSystem();

    // For pure memory only (no file, thread, process, watch or callback whose destruction
    // counts): when leavesMemoryToSystem(), `value`'s contents move to an object that is
    // never freed, leaving `value` moved-from, cheap to destroy; otherwise nothing happens
    // and its owner frees it as always.
    template <class T>
    static void release(T& value)
    {
        if (leavesMemoryToSystem())
            static_cast<void>(new T(std::move(value)));
    }
};

} // namespace tolvin
