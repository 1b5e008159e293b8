// One image object of a PDF as its page's objects describe it, its data copied out: what
// PDFObjectReader hands to PDFImageCandidates. Plain values of the standard library only,
// so that the reader's own file compiles on its own terms (see PDFObjectReader.hpp).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

struct ResolvedPDFColorSpace {
    enum class Family { gray, rgb, cmyk, indexed };

    Family family = Family::gray;
    // Per sample: 1 for gray and indexed, 3, 4.
    int components = 1;
    std::string label;
    // Indexed only: the base's family and components, the highest index and the table,
    // which holds at least (highest + 1) × base components bytes.
    Family baseFamily = Family::gray;
    int baseComponents = 1;
    int highestIndex = 0;
    std::string lookupTable;
};

struct PDFImageObject {
    // What `data` holds: a JPEG or JPEG 2000 file as a last DCT or JPX filter stores it, or
    // the samples with every filter undone.
    enum class Data { samples, jpeg, jpeg2000 };

    // Where the page's resources name it: "page_001/Fm1/Im0".
    std::string resourcePath;
    int64_t width = 0;
    int64_t height = 0;
    int64_t bitsPerComponent = 8;
    bool hasSoftMask = false;
    std::vector<std::string> filterNames;
    Data dataKind = Data::samples;
    std::string data;
    // The colour space its dictionary names, when it resolves (samples always have one).
    std::optional<ResolvedPDFColorSpace> colorSpace;
    // Every number of "Decode" when it holds at least two per component, all numbers.
    std::optional<std::vector<double>> decode;
};

} // namespace tolvin::desktop
