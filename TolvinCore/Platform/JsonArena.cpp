#include "Platform/JsonArena.hpp"

namespace tolvin {

// One allocation: the arena's header, then its block.
JsonArena* JsonArena::create(size_t capacity)
{
    constexpr size_t header = (sizeof(JsonArena) + alignment - 1) & ~(alignment - 1);
    capacity = roundedUp(capacity);
    auto* memory = static_cast<std::byte*>(::operator new(header + capacity));
    return new (memory) JsonArena(memory + header, capacity);
}

void JsonArena::destroy() noexcept
{
    this->~JsonArena();
    ::operator delete(static_cast<void*>(this));
}

} // namespace tolvin
