// Writes the final file from the temporary movie.
#pragma once

#include "Model/Kit/Task.hpp"
#include "Model/Services/ScreenRecording/ScreenRecordingSupport.hpp"

#include <filesystem>

namespace tolvin::desktop {

class ScreenRecordingFileExporter {
public:
    virtual ~ScreenRecordingFileExporter() = default;

    // Copies (mov) or converts (mp4) the movie to `destination`, replacing what is there
    // only once the new file is complete, then removes the temporary movie. Throws
    // ScreenRecordingError or the file system's error; the temporary movie then stays.
    virtual Task<void> persistTemporaryRecording(std::filesystem::path temporaryMovie, std::filesystem::path destination,
        ScreenRecordingOutputFormat format)
        = 0;
};

} // namespace tolvin::desktop
