// Halving a bitmap of 32-bit pixels (premultiplied, any channel order): each target pixel
// is the mean of a 2 × 2 block of the source, the last row or column of an odd size
// averaged with itself. Repeated, it reduces an image to where a bilinear draw keeps its
// detail, at a small part of the cost of a box filter over the whole source.
#pragma once

namespace tolvin {

// `to` holds (width + 1) / 2 × (height + 1) / 2 pixels with rows `toStride` bytes apart;
// `from` holds width × height with rows `fromStride` apart. Each channel's mean rounds
// half up, and may come out one level above the exact mean.
void halvePixels32(const unsigned char* from, int fromStride, int width, int height, unsigned char* to, int toStride);

} // namespace tolvin
