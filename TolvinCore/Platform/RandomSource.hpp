// Uniform random numbers for layout jitter and sample content; not for secrets.
#pragma once

#include <cstdint>
#include <functional>

namespace tolvin {

// Not thread-safe: one source serves one thread (a board's, say).
class RandomSource {
public:
    // Yields independent, uniformly distributed 64-bit words.
    using Generator = std::function<uint64_t()>;

    // A fast generator seeded from the kernel.
    RandomSource();
    // Draws from `generator`; tests pass fixed sequences.
    explicit RandomSource(Generator generator);

    uint64_t next() { return m_generator(); }

    // Uniform over [lower, upper] with both ends included (2^53 evenly spaced steps), so
    // a range the caller calls closed really is: the lowest word gives `lower`, the
    // highest `upper`.
    double closedRange(double lower, double upper);

private:
    Generator m_generator;
};

} // namespace tolvin
