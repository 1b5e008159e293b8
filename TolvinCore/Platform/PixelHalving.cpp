/*
 * Shrinks a bitmap by pairing source rows for each target row. With SSE2, eight source columns at
 * a time become four target pixels; the scalar loop then carries on from the same x to the row's
 * end. The two paths can round differently: channel values 0, 0, 0, 1 give 1 in the vector path
 * but 0 in mean().
 */
#include "Platform/PixelHalving.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvin {

namespace {

// Two channels at a time in the 16-bit lanes of a word: four bytes sum to at most 1020.
constexpr uint32_t lanes = 0x00FF00FF;

uint32_t mean(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    // Adding 2 per lane makes the later shift round half up; 1020 + 2 still fits 16 bits, so no
    // carry crosses lanes.
    const uint32_t low = (a & lanes) + (b & lanes) + (c & lanes) + (d & lanes) + 0x00020002;
    const uint32_t high = ((a >> 8) & lanes) + ((b >> 8) & lanes) + ((c >> 8) & lanes) + ((d >> 8) & lanes) + 0x00020002;
    // The shift pushes the upper lane's low bits into the lower lane, so the mask must follow it.
    return ((low >> 2) & lanes) | (((high >> 2) & lanes) << 8);
}

uint32_t pixelAt(const unsigned char* row, int x)
{
    uint32_t pixel;
    // memcpy lets rows start at any alignment.
    std::memcpy(&pixel, row + std::ptrdiff_t(4) * x, 4);
    return pixel;
}

} // namespace

void halvePixels32(const unsigned char* from, int fromStride, int width, int height, unsigned char* to, int toStride)
{
    const int halfWidth = (width + 1) / 2;
    const int halfHeight = (height + 1) / 2;
    for (int y = 0; y < halfHeight; ++y) {
        const unsigned char* top = from + std::ptrdiff_t(2 * y) * fromStride;
        // With height 5, y = 2 clamps row 5 to 4.
        const unsigned char* bottom = from + std::ptrdiff_t(std::min(2 * y + 1, height - 1)) * fromStride;
        unsigned char* row = to + std::ptrdiff_t(y) * toStride;
        int x = 0;
#if defined(__SSE2__)
        // Four target pixels from eight columns at a time: the rows averaged, then each even
        // column with the odd one after it.
        for (; 2 * x + 8 <= width; x += 4) {
            const auto load = [](const unsigned char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); };
            const __m128 first = _mm_castsi128_ps(_mm_avg_epu8(load(top + 8 * x), load(bottom + 8 * x)));
            const __m128 second = _mm_castsi128_ps(_mm_avg_epu8(load(top + 8 * x + 16), load(bottom + 8 * x + 16)));
            // The float casts only relabel bits; the shuffle picks columns 0, 2, 4, 6.
            const __m128i even = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(2, 0, 2, 0)));
            const __m128i odd = _mm_castps_si128(_mm_shuffle_ps(first, second, _MM_SHUFFLE(3, 1, 3, 1)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + 4 * x), _mm_avg_epu8(even, odd));
        }
#endif
        for (; x < halfWidth; ++x) {
            const int left = 2 * x;
            // With width 11, x = 5 reads column 10 twice.
            const int right = std::min(2 * x + 1, width - 1);
            const uint32_t pixel = mean(pixelAt(top, left), pixelAt(top, right), pixelAt(bottom, left), pixelAt(bottom, right));
            std::memcpy(row + std::ptrdiff_t(4) * x, &pixel, 4);
        }
    }
}

} // namespace tolvin
