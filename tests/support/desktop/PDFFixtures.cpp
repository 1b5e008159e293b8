/*
 * Builds small PDF files for tests with qpdf, or rewrites existing ones, while keeping qpdf's
 * types out of the header. A builder owns one in-memory document; streams and pages are made
 * against it, joined through shared object handles, and reach disk only when write() is called.
 * The two free rewriting functions instead load a file, change one entry and save the result under
 * another name.
 */
#include "support/desktop/PDFFixtures.hpp"

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/Pl_Flate.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace tolvin::desktop::testing {

struct PDFObject::Handle {
    QPDFObjectHandle object;
};

namespace {

// Copying a PDFObject copies the shared pointer, so an edit through one copy shows through the
// others.
PDFObject wrapped(QPDFObjectHandle object)
{
    return PDFObject(std::make_shared<PDFObject::Handle>(PDFObject::Handle { std::move(object) }));
}

QPDFObjectHandle unwrapped(const PDFObject& object)
{
    return object.handle().object;
}

// Merges the parsed entries into the stream's own dictionary. A key already there is overwritten
// and other keys stay, so `dictionary` must parse to a dictionary.
void replaceEntries(QPDFObjectHandle stream, const std::string& dictionary)
{
    QPDFObjectHandle entries = QPDFObjectHandle::parse(dictionary);
    for (const auto& key : entries.getKeys())
        stream.getDict().replaceKey(key, entries.getKey(key));
}

} // namespace

void setPageLabels(const std::filesystem::path& path, const std::string& nums)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    pdf.getRoot().replaceKey("/PageLabels", QPDFObjectHandle::parse("<< /Nums [" + nums + "] >>"));
    // qpdf reads objects from the source file on demand, so writing straight over `path` would
    // destroy what is still to be read. For a.pdf the output goes to a.pdf.labelled beside it,
    // then takes its place.
    const std::filesystem::path rewritten = path.string() + ".labelled";
    {
        QPDFWriter writer(pdf, rewritten.c_str());
        writer.write();
    }
    std::filesystem::rename(rewritten, path);
}

void rewriteFirstPageResource(const std::filesystem::path& path, const std::filesystem::path& rewritten, const std::string& key,
    const std::string& text)
{
    QPDF pdf;
    pdf.processFile(path.c_str());
    // The document needs at least one page, and that page its own /Resources. Handles share the
    // object, so the edit below reaches the document without being put back.
    QPDFObjectHandle page = pdf.getAllPages()[0];
    QPDFObjectHandle resources = page.getKey("/Resources");
    resources.replaceKey(key, QPDFObjectHandle::parse(text));
    QPDFWriter writer(pdf, rewritten.c_str());
    writer.write();
}

std::string deflated(const std::string& bytes)
{
    Pl_Buffer deflatedBytes("deflated");
    Pl_Flate deflate("deflate", &deflatedBytes, Pl_Flate::a_deflate);
    deflate.write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    // finish() pushes out what the compressor still holds and completes the buffer, which can be
    // fetched only after that.
    deflate.finish();
    const auto buffer = deflatedBytes.getBufferSharedPointer();
    return std::string(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
}

PDFObject::PDFObject(std::shared_ptr<Handle> handle) : m_handle(std::move(handle)) { }

PDFObject PDFObject::parse(const std::string& text) { return wrapped(QPDFObjectHandle::parse(text)); }

PDFObject PDFObject::newInteger(long long value) { return wrapped(QPDFObjectHandle::newInteger(value)); }

PDFObject PDFObject::newArray() { return wrapped(QPDFObjectHandle::newArray()); }

PDFObject PDFObject::getKey(const std::string& key) const { return wrapped(m_handle->object.getKey(key)); }

void PDFObject::replaceKey(const std::string& key, const PDFObject& value) { m_handle->object.replaceKey(key, unwrapped(value)); }

PDFObject PDFObject::getDict() const { return wrapped(m_handle->object.getDict()); }

void PDFObject::appendItem(const PDFObject& item) { m_handle->object.appendItem(unwrapped(item)); }

// Streams are created against this QPDF, so it has to live as long as they are used.
struct PDFDocumentBuilder::Document {
    QPDF pdf;
};

PDFDocumentBuilder::PDFDocumentBuilder() : m_document(std::make_unique<Document>()) { m_document->pdf.emptyPDF(); }

// Defaulted here because unique_ptr needs the complete Document to delete it.
PDFDocumentBuilder::~PDFDocumentBuilder() = default;

PDFObject PDFDocumentBuilder::stream(const std::string& dictionary, const std::string& data)
{
    QPDFObjectHandle made = QPDFObjectHandle::newStream(&m_document->pdf, data);
    replaceEntries(made, dictionary);
    return wrapped(made);
}

PDFObject PDFDocumentBuilder::encodedStream(const std::string& dictionary, const std::string& encoded, const std::string& filter)
{
    QPDFObjectHandle made = QPDFObjectHandle::newStream(&m_document->pdf);
    // Sets /Filter and clears /DecodeParms, so it runs before the merge: a /DecodeParms given in
    // `dictionary` then survives.
    made.replaceStreamData(encoded, QPDFObjectHandle::parse(filter), QPDFObjectHandle::newNull());
    replaceEntries(made, dictionary);
    return wrapped(made);
}

PDFObject PDFDocumentBuilder::page(double width, double height, const std::string& content, const std::map<std::string, PDFObject>& entries)
{
    QPDF& pdf = m_document->pdf;
    QPDFObjectHandle page = QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 " + std::to_string(width) + " "
        + std::to_string(height) + "] >>");
    page.replaceKey("/Contents", QPDFObjectHandle::newStream(&pdf, content));
    // Applied last, so an entry such as /MediaBox replaces the default set above.
    for (const auto& [key, value] : entries)
        page.replaceKey(key, unwrapped(value));
    // Made indirect before it is added, so the returned handle and the page tree name the same
    // object.
    QPDFObjectHandle indirect = pdf.makeIndirectObject(page);
    QPDFPageDocumentHelper(pdf).addPage(QPDFPageObjectHelper(indirect), false);
    return wrapped(indirect);
}

PDFObject PDFDocumentBuilder::xObjectResources(const std::vector<std::pair<std::string, PDFObject>>& xObjects)
{
    QPDFObjectHandle names = QPDFObjectHandle::newDictionary();
    for (const auto& [name, value] : xObjects)
        names.replaceKey(name, unwrapped(value));
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", names);
    return wrapped(resources);
}

void PDFDocumentBuilder::write(const std::filesystem::path& path)
{
    QPDFWriter writer(m_document->pdf, path.c_str());
    // A fixed /ID keeps the output from differing between runs for that reason.
    writer.setStaticID(true);
    writer.write();
}

} // namespace tolvin::desktop::testing
