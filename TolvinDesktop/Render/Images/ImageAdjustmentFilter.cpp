/*
 * Adjusts contrast, saturation, brightness and blur of premultiplied ARGB32 bitmaps on the CPU and
 * keeps finished results for reuse. The adjustments become one colour matrix with an offset,
 * turned into look-up tables for each bitmap filtered; the blur is up to three box passes, run on
 * a reduced picture when it is wide. Colour comes before blur, and rows or columns are split
 * between short-lived threads that write separate ranges. The cache runs its caller's maker
 * outside the lock and drops the least recently used results once over its byte budget.
 */
#include "Render/Images/ImageAdjustmentFilter.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolvin::desktop {

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix out {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                out[i][j] += a[i][k] * b[k][j];
    return out;
}

std::array<double, 3> multiply(const Matrix& a, const std::array<double, 3>& v)
{
    std::array<double, 3> out {};
    for (int i = 0; i < 3; ++i)
        out[i] = a[i][0] * v[0] + a[i][1] * v[1] + a[i][2] * v[2];
    return out;
}

// Runs `work(begin, end)` over 0 … count split into a few ranges on threads of their own
// (the calling thread takes the first); small counts run on the caller alone.
void inParallel(int count, int minimumPerThread, const std::function<void(int begin, int end)>& work)
{
    const int hardware = int(std::max(1u, std::thread::hardware_concurrency()));
    // There is one part per `minimumPerThread` items, up to four and up to the hardware's thread
    // count. With 200 rows, a minimum of 64 and three hardware threads or more, the ranges are 0 …
    // 66, 66 … 133 and 133 … 200: they meet without gap or overlap, so workers can write their own
    // rows without a lock.
    const int parts = std::clamp(count / std::max(1, minimumPerThread), 1, std::min(4, hardware));
    if (parts <= 1) {
        work(0, count);
        return;
    }
    std::vector<std::thread> threads;
    threads.reserve(size_t(parts - 1));
    for (int part = 1; part < parts; ++part)
        threads.emplace_back([&work, count, parts, part] { work(count * part / parts, count * (part + 1) / parts); });
    work(0, count / parts);
    // The threads hold a reference to `work`, and callers go on to read the result, so they are
    // joined before returning.
    for (std::thread& thread : threads)
        thread.join();
}

#if defined(__SSE2__)
// A pixel's four bytes as 32-bit lanes, in the order they lie in memory: blue, green, red,
// alpha.
__m128i pixelLanes(uint32_t p)
{
    const __m128i zero = _mm_setzero_si128();
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p)), zero), zero);
}
#endif

// The colour matrix on premultiplied pixels. Opaque ones (photos, mostly) go through
// fixed-point tables, 1/256 of a byte: one look-up per input channel gives its share of
// all three outputs. Translucent ones are unpremultiplied first.
class PixelColorTransform {
public:
    explicit PixelColorTransform(const ImageColorMatrix& matrix)
    {
        // The added 128 is half a byte step, so the later shift by 8 rounds to nearest instead of
        // down. An offset of 0.1 becomes 6528 + 128 = 6656, which shifts to 26 for the exact 25.5.
        for (int i = 0; i < 3; ++i)
            m_offset[i] = int32_t(std::lround(matrix.offset[i] * 255 * 256)) + 128;
        for (int j = 0; j < 3; ++j)
            for (int v = 0; v < 256; ++v) {
                // j is the input channel and i the output, so one look-up gives a matrix column
                // times the input byte. Shares are not clamped here, since a negative one may be
                // balanced by the other two.
                for (int i = 0; i < 3; ++i)
                    m_table[j][v].channel[i] = int32_t(std::lround(matrix.m[i][j] * v * 256));
                m_table[j][v].channel[3] = 0;
            }
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j)
                m_m[i][j] = float(matrix.m[i][j]);
            m_o[i] = float(matrix.offset[i] * 255);
        }
#if defined(__SSE2__)
        for (int j = 0; j < 3; ++j)
            for (int v = 0; v < 256; ++v) {
                const Share& share = m_table[j][size_t(v)];
                m_lanes[j][size_t(v)] = _mm_setr_epi32(share.channel[2], share.channel[1], share.channel[0], 0);
            }
        // The alpha lane comes out as 255.
        m_laneOffset = _mm_setr_epi32(m_offset[2], m_offset[1], m_offset[0], 255 * 256 + 128);
#endif
    }

#if defined(__SSE2__)
    // The transformed pixel's channels as `accumulate` adds them, in `pixelLanes` order.
    __m128i lanes(uint32_t p) const
    {
        if (p >> 24 == 255) {
            __m128i sum = _mm_add_epi32(m_lanes[0][(p >> 16) & 0xff], m_lanes[1][(p >> 8) & 0xff]);
            sum = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(sum, m_lanes[2][p & 0xff]), m_laneOffset), 8);
            // The saturating packs clamp to 0 … 255, as clampByte does.
            const __m128i zero = _mm_setzero_si128();
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(sum, sum), zero);
            return _mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero);
        }
        return pixelLanes(p >> 24 == 0 ? p : translucent(p));
    }
#endif

    uint32_t operator()(uint32_t p) const
    {
        if (p >> 24 == 255) {
            const Share& sr = m_table[0][(p >> 16) & 0xff];
            const Share& sg = m_table[1][(p >> 8) & 0xff];
            const Share& sb = m_table[2][p & 0xff];
            return 0xff000000u | clampByte(sr.channel[0] + sg.channel[0] + sb.channel[0] + m_offset[0]) << 16
                | clampByte(sr.channel[1] + sg.channel[1] + sb.channel[1] + m_offset[1]) << 8
                | clampByte(sr.channel[2] + sg.channel[2] + sb.channel[2] + m_offset[2]);
        }
        // A fully transparent pixel has no colour to adjust and passes unchanged, which also keeps
        // `translucent` from dividing by an alpha of zero.
        return p >> 24 == 0 ? p : translucent(p);
    }

    // Adds the channels of the pixel transformed to the sums.
    void accumulate(uint32_t p, uint32_t sum[4]) const
    {
        if (p >> 24 == 255) {
            const Share& sr = m_table[0][(p >> 16) & 0xff];
            const Share& sg = m_table[1][(p >> 8) & 0xff];
            const Share& sb = m_table[2][p & 0xff];
            sum[0] += 255;
            sum[1] += clampByte(sr.channel[0] + sg.channel[0] + sb.channel[0] + m_offset[0]);
            sum[2] += clampByte(sr.channel[1] + sg.channel[1] + sb.channel[1] + m_offset[1]);
            sum[3] += clampByte(sr.channel[2] + sg.channel[2] + sb.channel[2] + m_offset[2]);
            return;
        }
        addChannels(p >> 24 == 0 ? p : translucent(p), sum);
    }

    // The order here is alpha, red, green, blue, the reverse of `pixelLanes`; `reduce` and the
    // scalar `BoxMean::pixel` read the sums back in this order.
    static void addChannels(uint32_t p, uint32_t sum[4])
    {
        sum[0] += p >> 24;
        sum[1] += (p >> 16) & 0xff;
        sum[2] += (p >> 8) & 0xff;
        sum[3] += p & 0xff;
    }

private:
    // The matrix and its offset hold for plain colour, so the channels are divided by alpha first
    // and multiplied back afterwards. Clamping comes before that multiplication, which keeps a
    // channel from passing alpha, as premultiplied pixels require. With alpha 128, red 64 is 127.5
    // plain; an offset of 0.5 adds 127.5, giving 255, stored as 128. Alpha itself does not change.
    [[gnu::noinline]] uint32_t translucent(uint32_t p) const
    {
        const uint32_t a = p >> 24;
        const uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        const float unpremultiply = 255.0f / float(a);
        const float premultiply = float(a) / 255.0f;
        const float fr = float(r) * unpremultiply, fg = float(g) * unpremultiply, fb = float(b) * unpremultiply;
        const float nr = std::clamp(m_m[0][0] * fr + m_m[0][1] * fg + m_m[0][2] * fb + m_o[0], 0.0f, 255.0f) * premultiply;
        const float ng = std::clamp(m_m[1][0] * fr + m_m[1][1] * fg + m_m[1][2] * fb + m_o[1], 0.0f, 255.0f) * premultiply;
        const float nb = std::clamp(m_m[2][0] * fr + m_m[2][1] * fg + m_m[2][2] * fb + m_o[2], 0.0f, 255.0f) * premultiply;
        return a << 24 | roundByte(nr) << 16 | roundByte(ng) << 8 | roundByte(nb);
    }

    struct alignas(16) Share {
        int32_t channel[4];
    };
    // The shift is arithmetic, so a negative sum stays negative and clamps to 0.
    static uint32_t clampByte(int32_t v) { return uint32_t(std::clamp(v >> 8, 0, 255)); }
    static uint32_t roundByte(float v) { return v <= 0 ? 0u : v >= 255 ? 255u : uint32_t(v + 0.5f); }

    std::array<std::array<Share, 256>, 3> m_table;
    std::array<int32_t, 3> m_offset;
#if defined(__SSE2__)
    // The tables again, each share in `pixelLanes` order.
    __m128i m_lanes[3][256];
    __m128i m_laneOffset;
#endif
    float m_m[3][3];
    float m_o[3];
};

void colorInPlace(SnapshotBitmap& bitmap, const PixelColorTransform& color)
{
    // Cairo must finish pending drawing before the bytes are touched directly, and be told
    // afterwards that they changed. Rows are stepped by the stride in bytes, so padded rows work
    // here, unlike in the blur.
    bitmap.flush();
    unsigned char* data = cairo_image_surface_get_data(bitmap.surface());
    const int width = bitmap.pixelWidth();
    const int stride = bitmap.stride();
    inParallel(bitmap.pixelHeight(), 64, [&](int firstRow, int endRow) {
        for (int y = firstRow; y < endRow; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
            for (int x = 0; x < width; ++x)
                row[x] = color(row[x]);
        }
    });
    cairo_surface_mark_dirty(bitmap.surface());
}

// Rounded division of a box's channel sums (bytes summed over the box) by its pixel
// count, as a multiplication: exact for counts below 4096; larger boxes divide.
class BoxMean {
public:
    // The reciprocal is 2^32 / count rounded up, and half the count is added to a sum to round to
    // nearest. For a count of 5 it is 858993460: a sum of 13 becomes 15, and the product's high
    // half is 3, for 2.6. The rounding up adds less than 2^-12 to the result while the count is
    // below 4096, too little to reach the next integer.
    explicit BoxMean(uint32_t count)
        : m_count(count), m_half(count / 2), m_reciprocal(((uint64_t(1) << 32) + count - 1) / count), m_multiplies(count < 4096)
    {
    }
    uint32_t operator()(uint32_t sum) const
    {
        return m_multiplies ? uint32_t((uint64_t(sum + m_half) * m_reciprocal) >> 32) : (sum + m_half) / m_count;
    }
#if defined(__SSE2__)
    // The four means of sums in `pixelLanes` order, as a pixel.
    uint32_t pixel(__m128i sums) const
    {
        const __m128i zero = _mm_setzero_si128();
        if (!m_multiplies) {
            alignas(16) uint32_t sum[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(sum), sums);
            return (*this)(sum[3]) << 24 | (*this)(sum[2]) << 16 | (*this)(sum[1]) << 8 | (*this)(sum[0]);
        }
        // The reciprocal is below 2^32 for a box of two pixels or more: the high halves of
        // the 64-bit products of lanes 0 and 2, then of lanes 1 and 3.
        const __m128i reciprocal = _mm_set1_epi32(int(uint32_t(m_reciprocal)));
        const __m128i biased = _mm_add_epi32(sums, _mm_set1_epi32(int(m_half)));
        const __m128i even = _mm_srli_epi64(_mm_mul_epu32(biased, reciprocal), 32);
        // The high halves of these products already lie in lanes 1 and 3, so a mask is enough
        // where the even ones need a shift.
        const __m128i odd = _mm_and_si128(_mm_mul_epu32(_mm_srli_epi64(biased, 32), reciprocal), _mm_set_epi32(-1, 0, -1, 0));
        const __m128i means = _mm_or_si128(even, odd);
        return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_packs_epi32(means, zero), zero)));
    }
#endif
    uint32_t pixel(const uint32_t sum[4]) const { return (*this)(sum[0]) << 24 | (*this)(sum[1]) << 16 | (*this)(sum[2]) << 8 | (*this)(sum[3]); }

private:
    uint32_t m_count;
    uint32_t m_half;
    uint64_t m_reciprocal;
    bool m_multiplies;
};

// The running channel sums of a box: one register of four lanes with SSE2, else four
// integers.
#if defined(__SSE2__)
struct BoxSums {
    __m128i lanes = _mm_setzero_si128();
    void add(uint32_t p) { lanes = _mm_add_epi32(lanes, pixelLanes(p)); }
    void remove(uint32_t p) { lanes = _mm_sub_epi32(lanes, pixelLanes(p)); }
    uint32_t mean(const BoxMean& mean) const { return mean.pixel(lanes); }
};
#else
struct BoxSums {
    uint32_t sum[4] = { 0, 0, 0, 0 };
    void add(uint32_t p) { PixelColorTransform::addChannels(p, sum); }
    void remove(uint32_t p)
    {
        sum[0] -= p >> 24;
        sum[1] -= (p >> 16) & 0xff;
        sum[2] -= (p >> 8) & 0xff;
        sum[3] -= p & 0xff;
    }
    uint32_t mean(const BoxMean& mean) const { return mean.pixel(sum); }
};
#endif

// Three box widths whose passes approximate a Gaussian of `sigma` pixels.
std::array<int, 3> boxRadii(double sigma)
{
    // Starts from the width three equal boxes would need for the Gaussian's variance, then mixes
    // the odd widths on either side of it. For sigma 3 the ideal is √37 ≈ 6.08, so lower is 5 and
    // upper 7; m is 1.5 and rounds to 2, which gives widths 5, 5, 7 and radii 2, 2, 3. Widths are
    // odd so that a box is centred on its pixel.
    const double ideal = std::sqrt(12 * sigma * sigma / 3 + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double m = (12 * sigma * sigma - 3.0 * lower * lower - 4.0 * 3 * lower - 3 * 3) / (-4.0 * lower - 4);
    const int lowerCount = int(std::round(m));
    std::array<int, 3> radii {};
    for (int i = 0; i < 3; ++i)
        radii[i] = std::max(0, ((i < lowerCount ? lower : upper) - 1) / 2);
    return radii;
}

// One box pass along each row over premultiplied channels; what lies outside the picture
// counts as transparent.
void horizontalBoxPass(const uint32_t* in, uint32_t* out, int width, int firstRow, int endRow, int radius)
{
    const BoxMean mean(uint32_t(2 * radius + 1));
    for (int y = firstRow; y < endRow; ++y) {
        const uint32_t* src = in + ptrdiff_t(y) * width;
        uint32_t* dst = out + ptrdiff_t(y) * width;
        BoxSums sums;
        // The sum starts with the pixels before the leading edge. With radius 2 it holds pixels 0
        // and 1; x = 0 adds pixel 2, and pixel 0 leaves once x = 2 is written. The divisor stays
        // the full width at the borders, so an opaque row gets alpha 153 (3 × 255 / 5) at x = 0
        // and the edges fade out.
        for (int x = 0; x < std::min(radius, width); ++x)
            sums.add(src[x]);
        for (int x = 0; x < width; ++x) {
            if (x + radius < width)
                sums.add(src[x + radius]);
            dst[x] = sums.mean(mean);
            if (x - radius >= 0)
                sums.remove(src[x - radius]);
        }
    }
}

// The same down each column, row by row with a running sum per column, so memory is read
// in order.
void verticalBoxPass(const uint32_t* in, uint32_t* out, int width, int height, int firstColumn, int endColumn, int radius)
{
    const BoxMean mean(uint32_t(2 * radius + 1));
    // A worker owns the sums of its columns alone. Workers write to the same rows but not the same
    // columns, while they read from a buffer that none of them writes.
    std::vector<BoxSums> sums(static_cast<size_t>(endColumn - firstColumn));
    const auto addRow = [&](int y, bool subtract) {
        const uint32_t* row = in + ptrdiff_t(y) * width;
        BoxSums* sum = sums.data();
        for (int x = firstColumn; x < endColumn; ++x, ++sum) {
            if (subtract)
                sum->remove(row[x]);
            else
                sum->add(row[x]);
        }
    };
    for (int y = 0; y < std::min(radius, height); ++y)
        addRow(y, false);
    for (int y = 0; y < height; ++y) {
        if (y + radius < height)
            addRow(y + radius, false);
        uint32_t* dst = out + ptrdiff_t(y) * width;
        const BoxSums* sum = sums.data();
        for (int x = firstColumn; x < endColumn; ++x, ++sum)
            dst[x] = sum->mean(mean);
        if (y - radius >= 0)
            addRow(y - radius, true);
    }
}

void boxBlur(uint32_t* pixels, int width, int height, double sigma)
{
    // The passes remove pixels they have already moved past, so input and output must be different
    // buffers. Rows go into the scratch and columns come back, leaving the result in `pixels`
    // after each radius. The column pass reads rows from the whole height and so needs the row
    // pass finished. Both index by width, which requires rows without padding.
    std::vector<uint32_t> scratch(size_t(width) * size_t(height));
    for (const int radius : boxRadii(sigma)) {
        // A box of one pixel changes nothing. Sigma 0.6, for example, gives radii 0, 0, 1, so one
        // pair of passes runs.
        if (radius == 0)
            continue;
        inParallel(height, 64, [&](int begin, int end) { horizontalBoxPass(pixels, scratch.data(), width, begin, end, radius); });
        inParallel(width, 64, [&](int begin, int end) { verticalBoxPass(scratch.data(), pixels, width, height, begin, end, radius); });
    }
}

// Each pixel of `small` the mean of factor × factor pixels of `pixels`, whose channels
// `accumulate(pixel, sum)` adds (transformed or as they are): a band of source rows at a
// time, read in order into a sum per column. `factor` is a power of two.
template <typename Accumulate>
void reduce(const uint32_t* pixels, int width, int height, uint32_t* small, int smallWidth, int smallHeight, int factor, const Accumulate& accumulate)
{
    inParallel(smallHeight, 16, [&](int firstRow, int endRow) {
        std::vector<uint32_t> sums(size_t(smallWidth) * 4);
        const int shift = std::countr_zero(unsigned(factor));
        for (int sy = firstRow; sy < endRow; ++sy) {
            std::fill(sums.begin(), sums.end(), 0);
            // Blocks at the right and bottom edges may be cut short, and their mean is taken over
            // the pixels really present, so the edges do not darken. With width 1003 and factor 4,
            // the last of the 251 columns covers pixels 1000 … 1002 and counts 3 per row.
            const int endY = std::min(height, (sy + 1) * factor);
            for (int y = sy * factor; y < endY; ++y) {
                const uint32_t* row = pixels + ptrdiff_t(y) * width;
                for (int sx = 0; sx < smallWidth; ++sx) {
                    uint32_t* sum = &sums[size_t(sx) * 4];
                    for (int x = sx << shift; x < std::min(width, (sx + 1) << shift); ++x)
                        accumulate(row[x], sum);
                }
            }
            const uint32_t rows = uint32_t(endY - sy * factor);
            for (int sx = 0; sx < smallWidth; ++sx) {
                const uint32_t count = rows * uint32_t(std::min(width, (sx + 1) * factor) - sx * factor);
                const uint32_t half = count / 2;
                const uint32_t* sum = &sums[size_t(sx) * 4];
                small[ptrdiff_t(sy) * smallWidth + sx] = ((sum[0] + half) / count) << 24 | ((sum[1] + half) / count) << 16
                    | ((sum[2] + half) / count) << 8 | ((sum[3] + half) / count);
            }
        }
    });
}

#if defined(__SSE2__)
// `reduce` with the channels summed four at a time: `lanes(pixel)` gives a pixel's
// channels (transformed or as they are) in `pixelLanes` order. The same sums, so the same
// means.
template <typename Lanes>
void reduceInLanes(const uint32_t* pixels, int width, int height, uint32_t* small, int smallWidth, int smallHeight, int factor, const Lanes& lanes)
{
    inParallel(smallHeight, 16, [&](int firstRow, int endRow) {
        std::vector<uint32_t> sums(static_cast<size_t>(smallWidth) * 4);
        const int shift = std::countr_zero(unsigned(factor));
        for (int sy = firstRow; sy < endRow; ++sy) {
            std::fill(sums.begin(), sums.end(), 0);
            const int endY = std::min(height, (sy + 1) * factor);
            for (int y = sy * factor; y < endY; ++y) {
                const uint32_t* row = pixels + ptrdiff_t(y) * width;
                for (int sx = 0; sx < smallWidth; ++sx) {
                    auto* column = reinterpret_cast<__m128i*>(&sums[size_t(sx) * 4]);
                    // The vector holds plain integers and promises no 16-byte alignment, hence the
                    // unaligned load and store.
                    __m128i sum = _mm_loadu_si128(column);
                    const int endX = std::min(width, (sx + 1) << shift);
                    for (int x = sx << shift; x < endX; ++x)
                        sum = _mm_add_epi32(sum, lanes(row[x]));
                    _mm_storeu_si128(column, sum);
                }
            }
            const uint32_t rows = uint32_t(endY - sy * factor);
            for (int sx = 0; sx < smallWidth; ++sx) {
                const uint32_t count = rows * uint32_t(std::min(width, (sx + 1) * factor) - sx * factor);
                const uint32_t half = count / 2;
                const uint32_t* sum = &sums[size_t(sx) * 4];
                // In lane order alpha comes last, so `sum[3]` goes into the top byte where
                // `reduce` takes `sum[0]`.
                small[ptrdiff_t(sy) * smallWidth + sx] = ((sum[3] + half) / count) << 24 | ((sum[2] + half) / count) << 16
                    | ((sum[1] + half) / count) << 8 | ((sum[0] + half) / count);
            }
        }
    });
}
#endif

// The colour transform when there is one, then the blur. A wide blur loses nothing visible
// when it runs on a picture reduced by `factor` (each pixel the mean of factor × factor)
// and is drawn back up with a bilinear filter; the colour is then applied as the picture
// is reduced, which saves a pass over the full picture.
void colorAndBlurInPlace(SnapshotBitmap& bitmap, const PixelColorTransform* color, double sigma)
{
    const int width = bitmap.pixelWidth();
    const int height = bitmap.pixelHeight();
    const auto colorOnly = [&] {
        if (color)
            colorInPlace(bitmap, *color);
    };
    // The comparison is negated so that a NaN sigma also ends here. A blur under half a pixel is
    // skipped, as is one on padded rows, which the box passes cannot index; the colour is still
    // applied.
    if (!(sigma >= 0.5) || width <= 0 || height <= 0 || bitmap.stride() != width * 4)
        return colorOnly();
    int factor = 1;
    // Halves the picture while the reduced sigma stays at 3 or more and both sides at 8 or more.
    // Sigma 20 on 1000 × 600 gives factor 4, since 20 / 8 = 2.5 is too small: a 250 × 150 picture
    // is blurred with sigma 5.
    while (sigma / (factor * 2) >= 3 && width / (factor * 2) >= 8 && height / (factor * 2) >= 8)
        factor *= 2;
    const int smallWidth = (width + factor - 1) / factor;
    const int smallHeight = (height + factor - 1) / factor;
    auto reduced = factor > 1 ? SnapshotBitmap::create(smallWidth, smallHeight) : nullptr;
    // Also the path when the reduced bitmap could not be made: the blur then runs at full size,
    // slower but with the same sigma, after the colour.
    if (!reduced || reduced->stride() != smallWidth * 4) {
        colorOnly();
        bitmap.flush();
        boxBlur(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(bitmap.surface())), width, height, sigma);
        cairo_surface_mark_dirty(bitmap.surface());
        return;
    }
    bitmap.flush();
    auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(bitmap.surface()));
    reduced->flush();
    auto* small = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(reduced->surface()));
#if defined(__SSE2__)
    if (color)
        reduceInLanes(pixels, width, height, small, smallWidth, smallHeight, factor, [color](uint32_t p) { return color->lanes(p); });
    else
        reduceInLanes(pixels, width, height, small, smallWidth, smallHeight, factor, &pixelLanes);
#else
    if (color)
        reduce(pixels, width, height, small, smallWidth, smallHeight, factor, [color](uint32_t p, uint32_t sum[4]) { color->accumulate(p, sum); });
    else
        reduce(pixels, width, height, small, smallWidth, smallHeight, factor, &PixelColorTransform::addChannels);
#endif
    boxBlur(small, smallWidth, smallHeight, sigma / factor);
    cairo_surface_mark_dirty(reduced->surface());
    // Back up to the full size with Cairo's bilinear filter, a band of rows per thread,
    // each drawing into a surface of its own over its rows of the bitmap.
    inParallel(height, 64, [&](int firstRow, int endRow) {
        // The band borrows the bitmap's own rows, so painting it writes the result directly.
        // Overwriting them is fine at this point, because the source is the separate reduced
        // picture.
        cairo_surface_t* band = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels + ptrdiff_t(firstRow) * width),
            CAIRO_FORMAT_ARGB32, width, endRow - firstRow, width * 4);
        cairo_t* cr = cairo_create(band);
        // Shifting by the band's first row makes each band sample the picture as one full-height
        // drawing would, so no seams appear between them.
        cairo_translate(cr, 0, -firstRow);
        // The scale is the factor itself, not the ratio of the sizes, so blocks land where they
        // were taken from. A width of 1003 reduced by 4 comes back as 1004, and the extra column
        // falls outside the surface.
        cairo_scale(cr, double(factor), double(factor));
        cairo_set_source_surface(cr, reduced->surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        // Repeating the border pixels keeps the bilinear filter from mixing transparency into the
        // edges.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(band);
        cairo_surface_destroy(band);
    });
    cairo_surface_mark_dirty(bitmap.surface());
}

} // namespace

ImageColorMatrix ImageColorMatrix::forAdjustments(const ImageCardContent::Adjustments& adjustments)
{
    // Contrast about 0.5: c·x + 0.5·(1 − c).
    const double c = adjustments.contrast + 1;
    Matrix contrast { { { c, 0, 0 }, { 0, c, 0 }, { 0, 0, c } } };
    const std::array<double, 3> contrastOffset { 0.5 * (1 - c), 0.5 * (1 - c), 0.5 * (1 - c) };
    // Saturation about the luminance: s·x + (1 − s)·lum.
    const double s = adjustments.saturation + 1;
    // The weights add up to 1, so greys keep their value at any saturation; at s = 0 the three
    // rows are equal and the picture turns grey.
    constexpr double wr = 0.2126, wg = 0.7152, wb = 0.0722;
    Matrix saturation {};
    const std::array<double, 3> weights { wr, wg, wb };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            saturation[i][j] = (1 - s) * weights[j] + (i == j ? s : 0);
    ImageColorMatrix result;
    // Contrast acts first and saturation on its result, S·(C·x + o) = S·C·x + S·o, so the contrast
    // offset passes through the saturation matrix too. Brightness is added last and unscaled: an
    // exposure of 0.2 raises the channels by 0.1.
    result.m = multiply(saturation, contrast);
    result.offset = multiply(saturation, contrastOffset);
    const double brightness = adjustments.exposure * 0.5;
    for (double& value : result.offset)
        value += brightness;
    return result;
}

bool ImageColorMatrix::isIdentity() const
{
    for (int i = 0; i < 3; ++i) {
        // The tolerance absorbs rounding from the matrix products and is far below one step of a
        // byte channel.
        if (std::abs(offset[i]) > 1e-9)
            return false;
        for (int j = 0; j < 3; ++j)
            if (std::abs(m[i][j] - (i == j ? 1 : 0)) > 1e-9)
                return false;
    }
    return true;
}

bool ImageAdjustmentFilter::isNeutral(const ImageCardContent::Adjustments& adjustments)
{
    return ImageColorMatrix::forAdjustments(adjustments).isIdentity() && !(blurRadius(adjustments) > 0);
}

void ImageAdjustmentFilter::filterInPlace(SnapshotBitmap& bitmap, const ImageCardContent::Adjustments& adjustments, double pixelsPerPoint)
{
    const ImageColorMatrix matrix = ImageColorMatrix::forAdjustments(adjustments);
    std::optional<PixelColorTransform> color;
    // The tables are built only when the matrix changes something; an empty `color` tells the blur
    // to leave the colours alone.
    if (!matrix.isIdentity())
        color.emplace(matrix);
    // The blur radius is scaled to the bitmap's pixels, so the blur looks equally wide at any
    // resolution: 4 becomes a sigma of 8 at two pixels per point. The check that follows keeps
    // infinite and NaN values out of the box widths, which are converted to integers.
    const double radius = blurRadius(adjustments) * pixelsPerPoint;
    if (std::isfinite(radius) && radius > 0)
        colorAndBlurInPlace(bitmap, color ? &*color : nullptr, radius);
    else if (color)
        colorInPlace(bitmap, *color);
}

SharedSnapshotBitmap ImageAdjustmentFilter::apply(const SharedSnapshotBitmap& source, const ImageCardContent::Adjustments& adjustments,
    int pixelWidth, int pixelHeight, double pixelsPerPoint)
{
    if (!source || pixelWidth <= 0 || pixelHeight <= 0)
        return nullptr;
    const bool sameSize = source->pixelWidth() == pixelWidth && source->pixelHeight() == pixelHeight;
    // With nothing to do the source itself comes back, not a copy. The cache compares against it
    // to recognise this case.
    if (sameSize && isNeutral(adjustments))
        return source;
    auto bitmap = SnapshotBitmap::create(pixelWidth, pixelHeight, source->pointSize());
    if (!bitmap)
        return nullptr;
    cairo_t* cr = cairo_create(bitmap->surface());
    cairo_scale(cr, double(pixelWidth) / source->pixelWidth(), double(pixelHeight) / source->pixelHeight());
    cairo_set_source_surface(cr, source->surface(), 0, 0);
    // Without the padding, scaling would blend the border pixels with the transparency around the
    // source.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    // Filtering follows scaling, so its cost depends on the requested size and the radius is
    // measured in the result's pixels.
    filterInPlace(*bitmap, adjustments, pixelsPerPoint);
    return bitmap;
}

ImageAdjustmentCache& ImageAdjustmentCache::shared()
{
    // The instance is deliberately not deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static ImageAdjustmentCache* cache = new ImageAdjustmentCache();
    return *cache;
}

// A hit needs the same key, adjustments, size and source object. The source is held weakly: once
// it is gone, lock() gives null and the entry no longer matches, so a picture loaded anew under
// the same key is filtered again. `make` should depend on nothing beyond these values, as other
// differences are not noticed.
SharedSnapshotBitmap ImageAdjustmentCache::filtered(const std::string& imageKey, const SharedSnapshotBitmap& source,
    const ImageCardContent::Adjustments& adjustments, int pixelWidth, int pixelHeight, const std::function<SharedSnapshotBitmap()>& make)
{
    if (!source)
        return nullptr;
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
            if (it->imageKey == imageKey && it->adjustments == adjustments && it->width == pixelWidth && it->height == pixelHeight
                && it->source.lock() == source) {
                // Moves the entry to the front, as the most recently used. Splicing within a list
                // leaves `it` valid for the return.
                m_entries.splice(m_entries.begin(), m_entries, it);
                return it->bitmap;
            }
        }
    }
    // The lock is not held while filtering, so other lookups need not wait. Two threads that miss
    // together both run `make` and both store their result; the later one is found first, and the
    // earlier ages out.
    SharedSnapshotBitmap bitmap = make();
    if (!bitmap)
        return nullptr;
    std::lock_guard lock(m_mutex);
    ++m_filterCount;
    // An unchanged source is counted but not stored, as an entry would keep it alive and use up
    // budget for no saved work.
    if (bitmap == source)
        return bitmap;
    m_entries.push_front(Entry { imageKey, source, adjustments, pixelWidth, pixelHeight, bitmap });
    m_total += bitmap->estimatedByteSize();
    // Drops entries from the least recently used end. The newest one stays even when it alone
    // passes the budget, so a very large picture can still be reused until the next is stored.
    while (m_total > m_budget && m_entries.size() > 1) {
        m_total -= m_entries.back().bitmap->estimatedByteSize();
        m_entries.pop_back();
    }
    return bitmap;
}

size_t ImageAdjustmentCache::count() const
{
    std::lock_guard lock(m_mutex);
    return m_entries.size();
}

// Counts the runs of `make` that gave a bitmap; hits and failed runs leave it unchanged.
uint64_t ImageAdjustmentCache::filterCount() const
{
    std::lock_guard lock(m_mutex);
    return m_filterCount;
}

} // namespace tolvin::desktop
