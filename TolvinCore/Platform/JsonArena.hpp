// Memory for the arrays and objects of one parsed JSON document: a single block handed
// out in order, released as a whole when the last container that came from it goes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

namespace tolvin {

class JsonArena {
public:
    // A new arena with room for `capacity` bytes; the caller holds its one reference.
    static JsonArena* create(size_t capacity);

    JsonArena(const JsonArena&) = delete;
    JsonArena& operator=(const JsonArena&) = delete;

    void retain() noexcept
    {
        // Until sealed only the parsing thread knows the arena.
        if (m_sealed)
            m_references.fetch_add(1, std::memory_order_relaxed);
        else
            m_references.store(m_references.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
    }

    void release() noexcept
    {
        if (!m_sealed) {
            size_t left = m_references.load(std::memory_order_relaxed) - 1;
            m_references.store(left, std::memory_order_relaxed);
            if (left == 0)
                destroy();
            return;
        }
        if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
            destroy();
    }

    // From the block while the document is being read; otherwise (and when the block is
    // full) from the heap, so containers of a finished document may grow on any thread.
    void* allocate(size_t bytes)
    {
        if (!m_sealed && bytes <= static_cast<size_t>(m_end - m_cursor)) {
            void* address = m_cursor;
            m_cursor += roundedUp(bytes);
            return address;
        }
        return ::operator new(bytes);
    }

    // Memory from the block is freed with the arena.
    void deallocate(void* address, size_t bytes) noexcept
    {
        if (address >= m_begin && address < m_end)
            return;
        (void)bytes;
        ::operator delete(address);
    }

    // The document is read: from now on the arena may be shared between threads.
    void seal() noexcept { m_sealed = true; }

    static constexpr size_t alignment = alignof(std::max_align_t);

private:
    JsonArena(std::byte* begin, size_t capacity) : m_begin(begin), m_cursor(begin), m_end(begin + capacity) { }
    void destroy() noexcept;

    static constexpr size_t roundedUp(size_t bytes) { return (bytes + alignment - 1) & ~(alignment - 1); }

    std::atomic<size_t> m_references { 1 };
    bool m_sealed = false;
    std::byte* m_begin;
    std::byte* m_cursor;
    std::byte* m_end;
};

// The allocator of JsonArray and JsonObject: the heap by default, a document's arena for
// the containers a parse builds. Each container holds a reference to its arena, so a
// container moved out of a document outlives it; a copy goes to the heap.
template<typename T>
class JsonAllocator {
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    JsonAllocator() noexcept = default;
    explicit JsonAllocator(JsonArena* arena) noexcept : m_arena(arena)
    {
        if (m_arena)
            m_arena->retain();
    }
    JsonAllocator(const JsonAllocator& other) noexcept : JsonAllocator(other.m_arena) { }
    template<typename U>
    JsonAllocator(const JsonAllocator<U>& other) noexcept : JsonAllocator(other.arena())
    {
    }
    JsonAllocator& operator=(const JsonAllocator& other) noexcept
    {
        JsonAllocator copy(other);
        std::swap(m_arena, copy.m_arena);
        return *this;
    }
    ~JsonAllocator()
    {
        if (m_arena)
            m_arena->release();
    }

    T* allocate(size_t count)
    {
        static_assert(alignof(T) <= JsonArena::alignment);
        if (!m_arena)
            return std::allocator<T>().allocate(count);
        if (count > SIZE_MAX / sizeof(T))
            throw std::bad_array_new_length();
        return static_cast<T*>(m_arena->allocate(count * sizeof(T)));
    }

    void deallocate(T* address, size_t count) noexcept
    {
        if (!m_arena)
            return std::allocator<T>().deallocate(address, count);
        m_arena->deallocate(address, count * sizeof(T));
    }

    JsonAllocator select_on_container_copy_construction() const noexcept { return {}; }

    JsonArena* arena() const noexcept { return m_arena; }

    template<typename U>
    friend bool operator==(const JsonAllocator& a, const JsonAllocator<U>& b) noexcept
    {
        return a.arena() == b.arena();
    }

private:
    JsonArena* m_arena = nullptr;
};

} // namespace tolvin
