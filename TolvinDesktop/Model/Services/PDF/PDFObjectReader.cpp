/*
 * Opens a PDF with qpdf and reads page geometry and embedded images from its objects. open()
 * parses the file and collects the page handles, which the other methods index from zero.
 * visitImages() starts an XObjectWalk at a page's resources; the walk descends through forms and
 * passes each image stream to imageObject(), which copies the data out and resolves the colour
 * space. The visitor receives the result, or none for an unusable image, and its answer travels
 * back up the recursion to stop the walk.
 */
#include "Model/Services/PDF/PDFObjectReader.hpp"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

namespace tolvin::desktop {

namespace {

using Family = ResolvedPDFColorSpace::Family;

// qpdf keeps the leading slash of a name, so /DeviceRGB becomes DeviceRGB.
std::string withoutSlash(const std::string& name)
{
    return !name.empty() && name.front() == '/' ? name.substr(1) : name;
}

std::string nameOf(QPDFObjectHandle object)
{
    return withoutSlash(object.getName());
}

// Answers a null object for anything but a dictionary, so lookups can be nested, as in the search
// for a named colour space.
QPDFObjectHandle key(QPDFObjectHandle dictionary, const std::string& name)
{
    if (!dictionary.isDictionary())
        return QPDFObjectHandle::newNull();
    return dictionary.getKey("/" + name);
}

std::optional<int64_t> integer(QPDFObjectHandle object)
{
    if (!object.isInteger())
        return std::nullopt;
    return object.getIntValue();
}

std::string bytesOf(const std::shared_ptr<Buffer>& buffer)
{
    if (!buffer || buffer->getSize() == 0)
        return {};
    return { reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize() };
}

// Corners may come in any order: 612 792 0 0 becomes 0 0 612 792. Anything but an array of four
// numbers gives none.
std::optional<PDFPageBox> boxOf(QPDFObjectHandle array)
{
    if (!array.isRectangle())
        return std::nullopt;
    const auto rectangle = array.getArrayAsRectangle();
    return PDFPageBox { std::min(rectangle.llx, rectangle.urx), std::min(rectangle.lly, rectangle.ury),
        std::max(rectangle.llx, rectangle.urx), std::max(rectangle.lly, rectangle.ury) };
}

ResolvedPDFColorSpace device(Family family, std::string label)
{
    ResolvedPDFColorSpace space;
    space.family = family;
    space.components = family == Family::rgb ? 3 : family == Family::cmyk ? 4 : 1;
    space.label = std::move(label);
    return space;
}

std::optional<ResolvedPDFColorSpace> deviceNamed(const std::string& name)
{
    if (name == "DeviceGray")
        return device(Family::gray, name);
    if (name == "DeviceRGB")
        return device(Family::rgb, name);
    if (name == "DeviceCMYK")
        return device(Family::cmyk, name);
    return std::nullopt;
}

std::optional<std::string> lookupData(QPDFObjectHandle element)
{
    if (element.isString())
        return element.getStringValue();
    if (element.isStream()) {
        try {
            return bytesOf(element.getStreamData(qpdf_dl_specialized));
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// `resources` is the dictionary the object was reached through (for named colour spaces).
std::optional<ResolvedPDFColorSpace> resolveColorSpace(QPDFObjectHandle object, QPDFObjectHandle resources,
    std::set<std::string> followedNames = {})
{
    // A name is either a device space or a key in the resources, whose entry may be another name.
    // followedNames ends a circle of names: with A naming B and B naming A, the second A gives
    // none. It is passed by value, so each branch keeps its own trail.
    if (object.isName()) {
        const std::string name = nameOf(object);
        if (auto resolved = deviceNamed(name))
            return resolved;
        if (followedNames.count(name) != 0)
            return std::nullopt;
        QPDFObjectHandle entry = key(key(resources, "ColorSpace"), name);
        if (entry.isNull())
            return std::nullopt;
        followedNames.insert(name);
        return resolveColorSpace(entry, resources, std::move(followedNames));
    }
    if (!object.isArray() || object.getArrayNItems() < 1 || !object.getArrayItem(0).isName())
        return std::nullopt;
    const std::string familyName = nameOf(object.getArrayItem(0));
    // Yields null past the end, so a short array fails the type checks below.
    const auto element = [&](int index) { return index < object.getArrayNItems() ? object.getArrayItem(index) : QPDFObjectHandle::newNull(); };
    if (familyName == "ICCBased") {
        QPDFObjectHandle profile = element(1);
        if (!profile.isStream())
            return std::nullopt;
        QPDFObjectHandle profileDictionary = profile.getDict();
        QPDFObjectHandle alternate = key(profileDictionary, "Alternate");
        // The stated alternate wins; only when it is missing or does not resolve does the
        // component count N choose a device family. The profile itself is not applied.
        if (!alternate.isNull()) {
            if (auto resolved = resolveColorSpace(alternate, resources, followedNames)) {
                resolved->label = "ICCBased(" + resolved->label + ")";
                return resolved;
            }
        }
        switch (integer(key(profileDictionary, "N")).value_or(0)) {
        case 1:
            return device(Family::gray, "ICCBased(DeviceGray)");
        case 3:
            return device(Family::rgb, "ICCBased(DeviceRGB)");
        case 4:
            return device(Family::cmyk, "ICCBased(DeviceCMYK)");
        default:
            return std::nullopt;
        }
    }
    if (familyName == "Indexed") {
        const auto base = resolveColorSpace(element(1), resources, followedNames);
        const auto highest = integer(element(2));
        const auto table = lookupData(element(3));
        // Samples index into the table and the table holds base colours, so an indexed base is
        // refused. With a highest index of 255 and an RGB base, the table needs 256 * 3 = 768
        // bytes.
        if (!base || base->family == Family::indexed || !highest || *highest < 0 || *highest > 255 || !table)
            return std::nullopt;
        // A table too short for its highest index is refused, never read past.
        if (table->size() < static_cast<size_t>(*highest + 1) * static_cast<size_t>(base->components))
            return std::nullopt;
        ResolvedPDFColorSpace indexed;
        indexed.family = Family::indexed;
        indexed.components = 1;
        indexed.label = "Indexed(" + base->label + ")";
        indexed.baseFamily = base->family;
        indexed.baseComponents = base->components;
        indexed.highestIndex = static_cast<int>(*highest);
        indexed.lookupTable = *table;
        return indexed;
    }
    // Calibration entries are not read: the values are taken as device gray.
    if (familyName == "CalGray")
        return device(Family::gray, "CalGray");
    if (familyName == "CalRGB")
        return device(Family::rgb, "CalRGB");
    if (familyName == "Lab")
        return device(Family::rgb, "Lab");
    if (familyName == "Separation" || familyName == "DeviceN") {
        auto alternate = resolveColorSpace(element(2), resources, followedNames);
        if (!alternate)
            return std::nullopt;
        alternate->label = familyName + "(" + alternate->label + ")";
        return alternate;
    }
    return std::nullopt;
}

// Entries keep their stored order, which is the order of undoing, so the last name tells what the
// innermost data is. Elements that are not names are left out.
std::vector<std::string> filterNames(QPDFObjectHandle streamDictionary)
{
    QPDFObjectHandle filter = key(streamDictionary, "Filter");
    if (filter.isName())
        return { nameOf(filter) };
    std::vector<std::string> names;
    if (filter.isArray()) {
        for (int i = 0; i < filter.getArrayNItems(); ++i) {
            if (filter.getArrayItem(i).isName())
                names.push_back(nameOf(filter.getArrayItem(i)));
        }
    }
    return names;
}

// Every number of "Decode" when it holds at least `minimumCount`, all numbers.
std::optional<std::vector<double>> decodeArray(QPDFObjectHandle streamDictionary, size_t minimumCount)
{
    QPDFObjectHandle decode = key(streamDictionary, "Decode");
    // PDFImageCandidates expects two entries per component, so a shorter array is dropped whole,
    // and the samples then use the default range.
    if (!decode.isArray() || static_cast<size_t>(decode.getArrayNItems()) < minimumCount)
        return std::nullopt;
    std::vector<double> numbers;
    for (int i = 0; i < decode.getArrayNItems(); ++i) {
        if (!decode.getArrayItem(i).isNumber())
            return std::nullopt;
        numbers.push_back(decode.getArrayItem(i).getNumericValue());
    }
    return numbers;
}

bool isJpegFilter(const std::string& name) { return name == "DCTDecode" || name == "DCT"; }
bool isJpeg2000Filter(const std::string& name) { return name == "JPXDecode"; }

// The stream's bytes with every general filter undone: the JPEG or JPEG 2000 file that a
// last DCT or JPX filter holds, else the samples. None for a filter qpdf cannot undo (CCITT
// fax, JBIG2) and for damaged data.
bool copyData(QPDFObjectHandle stream, PDFImageObject& image)
{
    const std::vector<std::string>& filters = image.filterNames;
    try {
        const bool jpeg = !filters.empty() && isJpegFilter(filters.back());
        const bool jpeg2000 = !filters.empty() && isJpeg2000Filter(filters.back());
        if (!jpeg && !jpeg2000) {
            image.dataKind = PDFImageObject::Data::samples;
            image.data = bytesOf(stream.getStreamData(qpdf_dl_specialized));
            return true;
        }
        image.dataKind = jpeg ? PDFImageObject::Data::jpeg : PDFImageObject::Data::jpeg2000;
        const std::string raw = bytesOf(stream.getRawStreamData());
        QPDFObjectHandle filter = stream.getDict().getKey("/Filter");
        // A single filter means the raw bytes already are the image file.
        if (!filter.isArray() || filter.getArrayNItems() < 2) {
            image.data = raw;
            return true;
        }
        // The filters before the last one, undone on a scratch stream.
        QPDFObjectHandle front = QPDFObjectHandle::newArray();
        QPDFObjectHandle frontParameters = QPDFObjectHandle::newArray();
        QPDFObjectHandle parameters = stream.getDict().getKey("/DecodeParms");
        // Stops before the last filter: for FlateDecode then DCTDecode only FlateDecode goes to
        // the scratch stream, so its output is still a JPEG. Parameters pair with filters by
        // position, and null fills a gap.
        for (int i = 0; i + 1 < filter.getArrayNItems(); ++i) {
            front.appendItem(filter.getArrayItem(i));
            frontParameters.appendItem(parameters.isArray() && i < parameters.getArrayNItems() ? parameters.getArrayItem(i)
                                                                                             : QPDFObjectHandle::newNull());
        }
        // Belongs to the same document but is linked from no page, so the original stream stays as
        // it was.
        QPDFObjectHandle scratch = QPDFObjectHandle::newStream(stream.getOwningQPDF());
        scratch.replaceStreamData(raw, front, frontParameters);
        image.data = bytesOf(scratch.getStreamData(qpdf_dl_specialized));
        return true;
    } catch (const std::exception&) {
        // Leaves the image half filled; imageObject then discards it.
        return false;
    }
}

// One image XObject read out; none when it cannot be used.
std::optional<PDFImageObject> imageObject(QPDFObjectHandle stream, QPDFObjectHandle resources, std::string resourcePath)
{
    QPDFObjectHandle dictionary = stream.getDict();
    // A stencil mask holds only where to paint, not colours, so it makes no image.
    QPDFObjectHandle imageMask = key(dictionary, "ImageMask");
    if (imageMask.isBool() && imageMask.getBoolValue())
        return std::nullopt;
    const auto width = integer(key(dictionary, "Width"));
    const auto height = integer(key(dictionary, "Height"));
    if (!width || !height || *width < 1 || *height < 1)
        return std::nullopt;
    PDFImageObject image;
    image.resourcePath = std::move(resourcePath);
    image.width = *width;
    image.height = *height;
    const auto bits = integer(key(dictionary, "BitsPerComponent"));
    // Absent bits count as 8, and zero or less is raised to 1; for samples, values above 16 are
    // turned away later by bytesPerRow.
    image.bitsPerComponent = bits ? std::max<int64_t>(*bits, 1) : 8;
    image.hasSoftMask = key(dictionary, "SMask").isStream();
    image.filterNames = filterNames(dictionary);
    if (!copyData(stream, image))
        return std::nullopt;
    image.colorSpace = resolveColorSpace(key(dictionary, "ColorSpace"), resources);
    if (image.dataKind == PDFImageObject::Data::samples) {
        if (!image.colorSpace)
            return std::nullopt;
        // Needs the colour space first: RGB asks for at least six numbers, gray and indexed for
        // two.
        image.decode = decodeArray(dictionary, static_cast<size_t>(std::max(2, 2 * image.colorSpace->components)));
    }
    return image;
}

// The walk of one page's XObjects. A form on the current path is not entered again (a form
// naming itself ends), nor one nested deeper than maximumFormDepth. A form reached again
// by another path is walked again, and its images gain further occurrences, until the page
// has entered formEntryBudget forms; from then on only forms not walked yet are entered.
// Forms that name the same forms over and over (twenty levels of two make a million
// paths) are so walked in time linear in the file, and deep nesting never exhausts the
// stack.
class XObjectWalk {
public:
    static constexpr size_t maximumFormDepth = 32;
    static constexpr size_t formEntryBudget = 4096;

    // Keeps a reference, so the visitor must outlive the walk.
    explicit XObjectWalk(const PDFObjectReader::ImageVisitor& visit) : m_visit(visit) { }

    // Visits one XObject dictionary; false once the visitor asked to stop.
    bool walk(QPDFObjectHandle xObjects, QPDFObjectHandle resources, const std::string& prefix)
    {
        // Keys come as a sorted set, so XObjects are visited in name order, not drawing order.
        for (const std::string& key : xObjects.getKeys()) {
            QPDFObjectHandle object = xObjects.getKey(key);
            if (!object.isStream())
                continue;
            QPDFObjectHandle dictionary = object.getDict();
            const std::string name = withoutSlash(key);
            const std::string path = prefix.empty() ? name : prefix + "/" + name;
            QPDFObjectHandle subtype = dictionary.getKey("/Subtype");
            if (!subtype.isName())
                continue;
            if (subtype.getName() == "/Image") {
                // Unusable images reach the visitor too, as none, so it can account for them.
                if (!m_visit(imageObject(object, resources, path)))
                    return false;
            } else if (subtype.getName() == "/Form" && !enterForm(object, dictionary, path)) {
                return false;
            }
        }
        return true;
    }

private:
    // True means carry on, also when the form is skipped; false comes only from a visitor that
    // asked to stop.
    bool enterForm(QPDFObjectHandle form, QPDFObjectHandle dictionary, const std::string& path)
    {
        const QPDFObjGen identity = form.getObjGen();
        if (m_activeForms.size() >= maximumFormDepth || m_activeForms.count(identity) != 0)
            return true;
        // Recorded only after the depth and circle tests, so a form refused for depth still counts
        // as new when a shorter path reaches it.
        const bool isFirstVisit = m_walkedForms.insert(identity).second;
        if (!isFirstVisit && m_formEntries >= formEntryBudget)
            return true;
        QPDFObjectHandle formResources = dictionary.getKey("/Resources");
        QPDFObjectHandle formXObjects = formResources.isDictionary() ? formResources.getKey("/XObject") : QPDFObjectHandle::newNull();
        if (!formXObjects.isDictionary())
            return true;
        // Only forms with an XObject dictionary of their own use up the budget.
        ++m_formEntries;
        m_activeForms.insert(identity);
        // Names inside the form are looked up in the form's own resources, and its path becomes
        // the prefix: Fm1 holding Im0 gives a path ending in Fm1/Im0.
        const bool goesOn = walk(formXObjects, formResources, path);
        // Off the path again, so a sibling branch may enter the same form.
        m_activeForms.erase(identity);
        return goesOn;
    }

    const PDFObjectReader::ImageVisitor& m_visit;
    // The forms on the current path, and every form walked so far.
    std::set<QPDFObjGen> m_activeForms;
    std::set<QPDFObjGen> m_walkedForms;
    size_t m_formEntries = 0;
};

} // namespace

// The page handles refer to objects owned by document, so both are kept together; pages, declared
// last, is destroyed first.
struct PDFObjectReader::Objects {
    QPDF document;
    std::vector<QPDFObjectHandle> pages;
};

PDFObjectReader::PDFObjectReader(std::unique_ptr<Objects> objects) : m_objects(std::move(objects)) { }

// Defined here, where Objects is complete, as unique_ptr needs the full type to delete it.
PDFObjectReader::~PDFObjectReader() = default;

std::unique_ptr<PDFObjectReader> PDFObjectReader::open(const std::filesystem::path& path)
{
    auto objects = std::make_unique<Objects>();
    // Set before parsing, or qpdf would write its warnings about a damaged file to the error
    // stream.
    objects->document.setSuppressWarnings(true);
    try {
        objects->document.processFile(path.c_str());
        objects->pages = objects->document.getAllPages();
    } catch (const std::exception&) {
        return nullptr;
    }
    return std::unique_ptr<PDFObjectReader>(new PDFObjectReader(std::move(objects)));
}

int64_t PDFObjectReader::pageCount() const
{
    return static_cast<int64_t>(m_objects->pages.size());
}

// The index counts from zero, and the caller must keep it below pageCount.
PDFPageGeometry PDFObjectReader::pageGeometry(int64_t index) const
{
    PDFPageGeometry geometry;
    QPDFPageObjectHelper helper(m_objects->pages[static_cast<size_t>(index)]);
    if (auto media = boxOf(helper.getMediaBox()))
        geometry.media = *media;
    geometry.crop = geometry.media;
    // getAttribute also finds a value inherited from a parent page node; false asks it not to copy
    // a shared object into the page.
    if (auto crop = boxOf(helper.getAttribute("/CropBox", false))) {
        // The visible part of the media box; an empty overlap shows the whole media box.
        const PDFPageBox clipped { std::max(crop->x0, geometry.media.x0), std::max(crop->y0, geometry.media.y0),
            std::min(crop->x1, geometry.media.x1), std::min(crop->y1, geometry.media.y1) };
        if (clipped.width() > 0 && clipped.height() > 0)
            geometry.crop = clipped;
    }
    QPDFObjectHandle rotate = helper.getAttribute("/Rotate", false);
    if (rotate.isInteger()) {
        // The second modulo makes negative turns positive: -90 gives 270, and 450 gives 90. A turn
        // that is no multiple of 90, such as 45, counts as 0.
        const long long degrees = ((rotate.getIntValue() % 360) + 360) % 360;
        geometry.rotation = degrees % 90 == 0 ? static_cast<int>(degrees) : 0;
    }
    return geometry;
}

void PDFObjectReader::visitImages(int64_t index, const std::string& prefix, const ImageVisitor& visit) const
{
    QPDFObjectHandle page = m_objects->pages[static_cast<size_t>(index)];
    QPDFObjectHandle resources = page.getKey("/Resources");
    QPDFObjectHandle xObjects = resources.isDictionary() ? resources.getKey("/XObject") : QPDFObjectHandle::newNull();
    if (!xObjects.isDictionary())
        return;
    // Each call makes a new walk, so the form budget counts per page. The result is dropped, as
    // nothing is left to stop.
    XObjectWalk(visit).walk(xObjects, resources, prefix);
}

} // namespace tolvin::desktop
