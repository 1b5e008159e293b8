#include "Platform/RandomSource.hpp"

#include <cmath>
#include <random>

namespace tolvin {

RandomSource::RandomSource()
{
    std::random_device device;
    std::seed_seq seed { device(), device(), device(), device() };
    m_generator = [engine = std::mt19937_64(seed)]() mutable { return engine(); };
}

RandomSource::RandomSource(Generator generator)
    : m_generator(std::move(generator))
{
}

double RandomSource::closedRange(double lower, double upper)
{
    constexpr uint64_t largestStep = (uint64_t(1) << 53) - 1;
    // The top 53 bits fill a double's significand exactly; dividing by the largest of
    // them (rather than by 2^53) lets the fraction reach 1.
    const double fraction = double(next() >> 11) / double(largestStep);
    // lerp is exact at both ends, which plain lower + (upper - lower) * t is not.
    return std::lerp(lower, upper, fraction);
}

} // namespace tolvin
