/*
 * Carries a finished temporary movie to the place where the user wants it. The coroutine hands the
 * blocking work to a worker, where persist fills a staging file either by a plain copy or by
 * running a GStreamer pipeline to its end. Only a complete staging file replaces the destination,
 * and the temporary movie is deleted last, so a failure at an earlier step leaves it on disk.
 */
#include "Render/Recording/RecordingFileExporter.hpp"

#include "Model/Kit/Awaiters.hpp"

#include "Platform/FileSystem.hpp"
#include "Platform/Uuid.hpp"

#include <gst/gst.h>

#include <optional>
#include <stdexcept>
#include <system_error>

namespace tolvin::desktop {

namespace {

// Runs `description` (a source named "src" and a sink named "sink") from `source` to
// `target`; the error's text on failure.
std::optional<std::string> runToCompletion(const char* description, const std::filesystem::path& source,
    const std::filesystem::path& target)
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    GError* parseError = nullptr;
    GstElement* pipeline = gst_parse_launch(description, &parseError);
    // gst_parse_launch can return a pipeline together with an error, so either a null result or a
    // set error counts as failure, and both objects are released here.
    if (!pipeline || parseError) {
        std::string message = parseError ? parseError->message : "The conversion could not be prepared.";
        g_clear_error(&parseError);
        if (pipeline)
            gst_object_unref(pipeline);
        return message;
    }
    // Paths are properties, never part of the parsed text.
    GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline), "src");
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "sink");
    // gst_bin_get_by_name gives a new reference to each element, which is why both are released
    // once their paths are set; the pipeline keeps its own.
    g_object_set(src, "location", source.c_str(), nullptr);
    g_object_set(sink, "location", target.c_str(), nullptr);
    gst_object_unref(src);
    gst_object_unref(sink);

    std::optional<std::string> failure;
    GstBus* bus = gst_element_get_bus(pipeline);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        failure = "The conversion could not start.";
    // Skipped when the start already failed. The wait has no time limit, so the calling thread
    // stays here until the stream ends or reports an error.
    while (!failure) {
        GstMessage* message
            = gst_bus_timed_pop_filtered(bus, GST_CLOCK_TIME_NONE, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        if (!message)
            break;
        const bool ended = GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
        if (!ended) {
            GError* error = nullptr;
            gst_message_parse_error(message, &error, nullptr);
            failure = error ? error->message : "Unknown export failure.";
            g_clear_error(&error);
        }
        gst_message_unref(message);
        if (ended)
            break;
    }
    // An element must be back in the NULL state before its last reference goes. This also closes
    // the target file before the caller moves or deletes it.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(bus);
    gst_object_unref(pipeline);
    return failure;
}

void removeQuietly(const std::filesystem::path& path)
{
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

} // namespace

void RecordingFileExporter::persist(const std::filesystem::path& temporaryMovie, const std::filesystem::path& destination,
    ScreenRecordingOutputFormat format)
{
    // Saving to /v/a.mp4 stages in /v/.a.mp4.<uuid>.partial; the random part keeps two saves to
    // the same destination apart.
    const std::filesystem::path staging
        = destination.parent_path() / ("." + destination.filename().string() + "." + Uuid::random().lowercaseString() + ".partial");
    try {
        if (format == ScreenRecordingOutputFormat::mov) {
            std::filesystem::copy_file(temporaryMovie, staging);
        } else {
            std::optional<std::string> failure
                = runToCompletion("filesrc name=src ! qtdemux ! mp4mux ! filesink name=sink", temporaryMovie, staging);
            if (failure) {
                // The failed remux may have left part of a file, so the second attempt starts
                // without it. Its result overwrites the first error, and only the second one's
                // text is reported.
                removeQuietly(staging);
                failure = runToCompletion("filesrc name=src ! decodebin ! videoconvert ! x264enc ! "
                                          "video/x-h264,stream-format=avc,alignment=au,profile=high ! mp4mux ! filesink name=sink",
                    temporaryMovie, staging);
            }
            if (failure)
                throw ScreenRecordingError::exportFailed("Saving the recording as MPEG-4 failed: " + *failure);
        }
        // Still inside the try, so a replacement that throws also removes the staging file before
        // the exception goes on.
        FileSystem::replaceItem(destination, staging);
    } catch (...) {
        removeQuietly(staging);
        throw;
    }
    removeQuietly(temporaryMovie);
}

// The paths are taken by value because the coroutine outlives the caller's expression; the lambda
// then carries its own copies to the worker.
Task<void> RecordingFileExporter::persistTemporaryRecording(std::filesystem::path temporaryMovie, std::filesystem::path destination,
    ScreenRecordingOutputFormat format)
{
    // The awaiter is a local: GCC 12 destroys a temporary one twice.
    auto saving = onWorker([temporaryMovie, destination, format] { persist(temporaryMovie, destination, format); });
    co_await std::move(saving);
}

} // namespace tolvin::desktop
