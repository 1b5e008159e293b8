#include "Platform/PopulatedMemory.hpp"

#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

namespace tolvin {

void populateForWriting(void* address, size_t bytes)
{
#ifdef MADV_POPULATE_WRITE
    static const uintptr_t page = uintptr_t(::sysconf(_SC_PAGESIZE));
    const uintptr_t begin = (reinterpret_cast<uintptr_t>(address) + page - 1) & ~(page - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(address) + bytes) & ~(page - 1);
    // Kernels before 5.14 refuse the advice; the pages then fault in as written.
    if (end > begin)
        (void)::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    (void)address;
    (void)bytes;
#endif
}

} // namespace tolvin
