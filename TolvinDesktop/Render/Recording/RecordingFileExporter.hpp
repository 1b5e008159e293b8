// Saves the temporary movie: a copy for QuickTime, a remux (re-encoding only when that
// fails) for MPEG-4. The new file is written beside the destination under a hidden name
// and put in place in one step, so a failed save leaves an existing file as it was.
#pragma once

#include "Model/Services/ScreenRecording/ScreenRecordingFileExporter.hpp"

namespace tolvin::desktop {

class RecordingFileExporter final : public ScreenRecordingFileExporter {
public:
    // The work runs on the scheduler's worker; the task resumes on the main loop.
    Task<void> persistTemporaryRecording(std::filesystem::path temporaryMovie, std::filesystem::path destination,
        ScreenRecordingOutputFormat format) override;

    // The same, blocking the calling thread.
    static void persist(const std::filesystem::path& temporaryMovie, const std::filesystem::path& destination,
        ScreenRecordingOutputFormat format);
};

} // namespace tolvin::desktop
