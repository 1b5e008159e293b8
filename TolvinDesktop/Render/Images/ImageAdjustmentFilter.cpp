#include "Render/Images/ImageAdjustmentFilter.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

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

// Three box widths whose passes approximate a Gaussian of `sigma` pixels.
std::array<int, 3> boxRadii(double sigma)
{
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

// One box pass along rows (step 1) or columns (step = row pixels) over premultiplied
// channels; what lies outside the picture counts as transparent.
void boxPass(const uint32_t* in, uint32_t* out, int lines, int length, int lineStep, int step, int radius)
{
    const int window = 2 * radius + 1;
    const uint32_t half = uint32_t(window / 2);
    for (int line = 0; line < lines; ++line) {
        const uint32_t* src = in + ptrdiff_t(line) * lineStep;
        uint32_t* dst = out + ptrdiff_t(line) * lineStep;
        uint32_t sum[4] = { 0, 0, 0, 0 };
        const auto add = [&](int index, int sign) {
            if (index < 0 || index >= length)
                return;
            const uint32_t p = src[ptrdiff_t(index) * step];
            sum[0] += sign * int32_t(p >> 24);
            sum[1] += sign * int32_t((p >> 16) & 0xff);
            sum[2] += sign * int32_t((p >> 8) & 0xff);
            sum[3] += sign * int32_t(p & 0xff);
        };
        for (int i = -radius; i < radius; ++i)
            add(i, 1);
        for (int i = 0; i < length; ++i) {
            add(i + radius, 1);
            const auto channel = [&](int c) { return std::min<uint32_t>(255, (sum[c] + half) / uint32_t(window)); };
            dst[ptrdiff_t(i) * step] = channel(0) << 24 | channel(1) << 16 | channel(2) << 8 | channel(3);
            add(i - radius, -1);
        }
    }
}

void blurInPlace(SnapshotBitmap& bitmap, double sigma)
{
    const int width = bitmap.pixelWidth();
    const int height = bitmap.pixelHeight();
    if (!(sigma >= 0.5) || width <= 0 || height <= 0 || bitmap.stride() != width * 4)
        return;
    bitmap.flush();
    auto* pixels = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(bitmap.surface()));
    std::vector<uint32_t> scratch(size_t(width) * size_t(height));
    for (const int radius : boxRadii(sigma)) {
        if (radius == 0)
            continue;
        boxPass(pixels, scratch.data(), height, width, width, 1, radius);
        boxPass(scratch.data(), pixels, width, height, 1, width, radius);
    }
    cairo_surface_mark_dirty(bitmap.surface());
}

void colorInPlace(SnapshotBitmap& bitmap, const ImageColorMatrix& matrix)
{
    bitmap.flush();
    unsigned char* data = cairo_image_surface_get_data(bitmap.surface());
    const int width = bitmap.pixelWidth();
    const int height = bitmap.pixelHeight();
    const int stride = bitmap.stride();
    // Rows of the matrix in 1/255 units, so the inner loop works on bytes as floats.
    float m[3][3];
    float o[3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j)
            m[i][j] = float(matrix.m[i][j]);
        o[i] = float(matrix.offset[i] * 255);
    }
    const auto clampByte = [](float v) { return v <= 0 ? 0u : v >= 255 ? 255u : uint32_t(v + 0.5f); };
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + ptrdiff_t(y) * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = row[x];
            const uint32_t a = p >> 24;
            if (a == 0)
                continue;
            float r = float((p >> 16) & 0xff);
            float g = float((p >> 8) & 0xff);
            float b = float(p & 0xff);
            const float unpremultiply = a == 255 ? 1.0f : 255.0f / float(a);
            r *= unpremultiply;
            g *= unpremultiply;
            b *= unpremultiply;
            const float premultiply = a == 255 ? 1.0f : float(a) / 255.0f;
            const float nr = std::clamp(m[0][0] * r + m[0][1] * g + m[0][2] * b + o[0], 0.0f, 255.0f) * premultiply;
            const float ng = std::clamp(m[1][0] * r + m[1][1] * g + m[1][2] * b + o[1], 0.0f, 255.0f) * premultiply;
            const float nb = std::clamp(m[2][0] * r + m[2][1] * g + m[2][2] * b + o[2], 0.0f, 255.0f) * premultiply;
            row[x] = a << 24 | clampByte(nr) << 16 | clampByte(ng) << 8 | clampByte(nb);
        }
    }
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
    constexpr double wr = 0.2126, wg = 0.7152, wb = 0.0722;
    Matrix saturation {};
    const std::array<double, 3> weights { wr, wg, wb };
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            saturation[i][j] = (1 - s) * weights[j] + (i == j ? s : 0);
    ImageColorMatrix result;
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
    if (!matrix.isIdentity())
        colorInPlace(bitmap, matrix);
    const double radius = blurRadius(adjustments) * pixelsPerPoint;
    if (std::isfinite(radius) && radius > 0)
        blurInPlace(bitmap, radius);
}

SharedSnapshotBitmap ImageAdjustmentFilter::apply(const SharedSnapshotBitmap& source, const ImageCardContent::Adjustments& adjustments,
    int pixelWidth, int pixelHeight, double pixelsPerPoint)
{
    if (!source || pixelWidth <= 0 || pixelHeight <= 0)
        return nullptr;
    const bool sameSize = source->pixelWidth() == pixelWidth && source->pixelHeight() == pixelHeight;
    if (sameSize && isNeutral(adjustments))
        return source;
    auto bitmap = SnapshotBitmap::create(pixelWidth, pixelHeight, source->pointSize());
    if (!bitmap)
        return nullptr;
    cairo_t* cr = cairo_create(bitmap->surface());
    cairo_scale(cr, double(pixelWidth) / source->pixelWidth(), double(pixelHeight) / source->pixelHeight());
    cairo_set_source_surface(cr, source->surface(), 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    filterInPlace(*bitmap, adjustments, pixelsPerPoint);
    return bitmap;
}

ImageAdjustmentCache& ImageAdjustmentCache::shared()
{
    static ImageAdjustmentCache* cache = new ImageAdjustmentCache();
    return *cache;
}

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
                m_entries.splice(m_entries.begin(), m_entries, it);
                return it->bitmap;
            }
        }
    }
    SharedSnapshotBitmap bitmap = make();
    if (!bitmap)
        return nullptr;
    std::lock_guard lock(m_mutex);
    ++m_filterCount;
    if (bitmap == source)
        return bitmap;
    m_entries.push_front(Entry { imageKey, source, adjustments, pixelWidth, pixelHeight, bitmap });
    m_total += bitmap->estimatedByteSize();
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

uint64_t ImageAdjustmentCache::filterCount() const
{
    std::lock_guard lock(m_mutex);
    return m_filterCount;
}

} // namespace tolvin::desktop
