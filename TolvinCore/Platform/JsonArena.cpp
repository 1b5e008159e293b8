#include "Platform/JsonArena.hpp"

#include <sys/mman.h>

namespace tolvin {

namespace {

constexpr size_t header = (sizeof(JsonArena) + JsonArena::alignment - 1) & ~(JsonArena::alignment - 1);

// Arenas this large are pages mapped for them alone: freed, they go back to the system at
// once. From the heap, the arenas a parse's worker threads make would stay in those
// threads' heaps after the document is gone, where the thread that goes on to build from
// it cannot reuse them, and count towards the process's size until a trim.
constexpr size_t mappedFrom = size_t(256) << 10;

} // namespace

// One allocation: the arena's header, then its block.
JsonArena* JsonArena::create(size_t capacity)
{
    capacity = roundedUp(capacity);
    const size_t bytes = header + capacity;
    std::byte* memory = nullptr;
    if (bytes >= mappedFrom) {
        void* mapped = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        memory = static_cast<std::byte*>(mapped);
    } else {
        memory = static_cast<std::byte*>(::operator new(bytes));
    }
    return new (memory) JsonArena(memory + header, capacity);
}

void JsonArena::destroy() noexcept
{
    const size_t bytes = header + size_t(m_end - m_begin);
    this->~JsonArena();
    if (bytes >= mappedFrom)
        ::munmap(static_cast<void*>(this), bytes);
    else
        ::operator delete(static_cast<void*>(this));
}

} // namespace tolvin
