// Memory the process has freed, handed back to the system.
#pragma once

namespace tolvin {

// Gives the pages of memory freed so far back to the system, which the allocator otherwise
// keeps for later use, so that they stop counting towards the process's resident size.
// It walks the allocator's free lists once: worth it after a large working set is freed
// and before another is built.
void returnFreedMemory();

} // namespace tolvin
