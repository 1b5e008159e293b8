/*
 * Turns the page in a web view into a one-page PDF held in memory. printPageToPDF starts a WebKit
 * print into a private temporary file and returns; control comes back through the operation's
 * signals. printFailed notes a reason, and printFinished reads the file, has redrawFirstPage bring
 * it to the asked size, cleans up and delivers the result. One heap-allocated job carries the
 * state between these steps.
 */
#include "WebKitPagePrinter.hpp"

#include "GObjectPtr.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/Log.hpp"
#include "Platform/SafeFs.hpp"
#include "Platform/Uuid.hpp"
#include "WebKitViewCalls.hpp"

#include <cairo-pdf.h>
#include <gtk/gtk.h>
#include <poppler.h>

#include <filesystem>

namespace tolvin {

namespace {

// CSS pixels per point: printing lays a page of W CSS pixels onto 0.75 W points.
constexpr double pointsPerCSSPixel = 0.75;

const Logger& logger()
{
    static const Logger log { "com.Tolvin.web", "print" };
    return log;
}

// What one print needs until its signals arrive. No scope owns it once printing has started:
// printFinished takes it over and frees it. An empty `failure` means that nothing has gone wrong
// so far.
struct PrintJob {
    GObjectPtr<WebKitPrintOperation> operation;
    std::filesystem::path file;
    Size size;
    PendingCompletion<std::optional<std::string>> pending;
    std::string failure;
};

// WebKit sends "finished" after "failed" as well, so this only notes the reason and leaves cleanup
// and answer to printFinished.
void printFailed(WebKitPrintOperation*, GError* error, gpointer data)
{
    static_cast<PrintJob*>(data)->failure = error ? error->message : "The page could not be printed.";
}

void printFinished(WebKitPrintOperation*, gpointer data)
{
    const std::unique_ptr<PrintJob> job(static_cast<PrintJob*>(data));
    std::optional<std::string> document;
    if (job->failure.empty()) {
        try {
            // A PDF that cannot be parsed gives no document and no failure text; the log call
            // below supplies a reason for that case.
            document = redrawFirstPage(FileSystem::readFile(job->file), job->size);
        } catch (const FileSystemError& error) {
            job->failure = error.what();
        }
    }
    // A failed print may have left no file, so an error from the removal is dropped.
    std::error_code ignored;
    std::filesystem::remove(job->file, ignored);
    // Printing to a file lists the file among the user's recent documents: take it out.
    if (gchar* uri = g_filename_to_uri(job->file.c_str(), nullptr, nullptr)) {
        gtk_recent_manager_remove_item(gtk_recent_manager_get_default(), uri, nullptr);
        g_free(uri);
    }
    if (!document)
        logger().error("page_pdf_failed", { { "reason", job->failure.empty() ? "The printed page could not be read." : job->failure } });
    // The operation is released after its signal has returned.
    g_object_ref(job->operation.get());
    // The job's own reference goes when this function ends, while the signal is still being sent.
    // The extra one keeps the operation alive until the main loop is idle.
    g_idle_add_once([](gpointer operation) { g_object_unref(operation); }, job->operation.get());
    job->pending.deliver(std::move(document));
}

// Cairo hands over the PDF in pieces, which are joined by length because the data may contain zero
// bytes.
cairo_status_t appendToString(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

std::optional<std::string> redrawFirstPage(std::string_view pdf, const Size& size)
{
    GBytes* bytes = g_bytes_new(pdf.data(), pdf.size());
    PopplerDocument* document = poppler_document_new_from_bytes(bytes, nullptr, nullptr);
    g_bytes_unref(bytes);
    if (!document)
        return std::nullopt;
    PopplerPage* page = poppler_document_get_n_pages(document) > 0 ? poppler_document_get_page(document, 0) : nullptr;
    if (!page) {
        g_object_unref(document);
        return std::nullopt;
    }
    double pageWidth = 0;
    double pageHeight = 0;
    poppler_page_get_size(page, &pageWidth, &pageHeight);
    std::string output;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendToString, &output, size.width, size.height);
    cairo_t* context = cairo_create(surface);
    // A 400 × 300 page was printed on 300 × 225 points, so both factors are 400 / 300 = 1.33 and
    // the drawing fills the new page. A sheet without a size is drawn unscaled, which avoids a
    // division by zero.
    if (pageWidth > 0 && pageHeight > 0)
        cairo_scale(context, size.width / pageWidth, size.height / pageHeight);
    poppler_page_render_for_printing(page, context);
    cairo_show_page(context);
    cairo_destroy(context);
    // Finishing writes the end of the PDF into `output`, so the status is read only after it.
    cairo_surface_finish(surface);
    const bool isDrawn = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    g_object_unref(page);
    g_object_unref(document);
    if (!isDrawn)
        return std::nullopt;
    return output;
}

void printPageToPDF(WebKitWebView* view, const Size& size, std::weak_ptr<bool> isAlive, std::function<void(std::optional<std::string>)> completion)
{
    std::filesystem::path file;
    try {
        file = SafeFs::privateTemporaryDirectory("pdf") / (Uuid::random().lowercaseString() + ".pdf");
    } catch (const FileSystemError& error) {
        logger().error("page_pdf_failed", { { "reason", error.what() } });
        using Pending = PendingCompletion<std::optional<std::string>>;
        // Delivered from the main loop, so that the completion does not run before this function
        // has returned.
        g_idle_add_once(
            [](gpointer data) {
                const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
                pending->deliver(std::nullopt);
            },
            new Pending { std::move(isAlive), std::move(completion) });
        return;
    }
    auto* job = new PrintJob { GObjectPtr<WebKitPrintOperation>(webkit_print_operation_new(view)), file, size, { std::move(isAlive), std::move(completion) }, {} };

    GtkPrintSettings* settings = gtk_print_settings_new();
    // GTK's file printer is chosen by name; the format and the address set below tell it what to
    // write and where.
    gtk_print_settings_set_printer(settings, "Print to File");
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT, "pdf");
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    gtk_print_settings_set(settings, GTK_PRINT_SETTINGS_OUTPUT_URI, uri);
    g_free(uri);
    GtkPaperSize* paper = gtk_paper_size_new_custom("tolvin-page", "Page", size.width * pointsPerCSSPixel, size.height * pointsPerCSSPixel, GTK_UNIT_POINTS);
    GtkPageSetup* setup = gtk_page_setup_new();
    gtk_page_setup_set_paper_size(setup, paper);
    // Portrait keeps width and height as given, even for a page wider than it is high. The zero
    // margins leave the whole sheet to the page.
    gtk_page_setup_set_orientation(setup, GTK_PAGE_ORIENTATION_PORTRAIT);
    gtk_page_setup_set_top_margin(setup, 0, GTK_UNIT_POINTS);
    gtk_page_setup_set_bottom_margin(setup, 0, GTK_UNIT_POINTS);
    gtk_page_setup_set_left_margin(setup, 0, GTK_UNIT_POINTS);
    gtk_page_setup_set_right_margin(setup, 0, GTK_UNIT_POINTS);
    webkit_print_operation_set_print_settings(job->operation.get(), settings);
    webkit_print_operation_set_page_setup(job->operation.get(), setup);
    g_object_unref(setup);
    gtk_paper_size_free(paper);
    g_object_unref(settings);

    // Both handlers share the job and are connected before printing starts, since printFinished is
    // what frees it.
    g_signal_connect(job->operation.get(), "failed", G_CALLBACK(printFailed), job);
    g_signal_connect(job->operation.get(), "finished", G_CALLBACK(printFinished), job);
    webkit_print_operation_print(job->operation.get());
}

} // namespace tolvin
