#include "Platform/FreedMemory.hpp"

#include <malloc.h>

namespace tolvin {

void returnFreedMemory()
{
    // glibc's: also returns free pages in the middle of its heaps, not only at their ends.
    malloc_trim(0);
}

} // namespace tolvin
