// A generated project folder for the benchmarks that open large boards: `count` note cards,
// each in a markdown file of its own (`Notes <n>/Card <m>.md`, 100 to a folder) beside the
// board file, laid out on a grid around the canvas centre and saved once by the canvas model, as the application
// leaves a folder. Made once per process in its scratch folder.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace tolvin::desktop::bench {

// A private folder of this process under the temporary folder, removed at its exit: benchmark
// runs side by side never share, nor remove, each other's boards.
const std::filesystem::path& benchScratchFolder();
const std::filesystem::path& generatedCardFolder(int count);

// Every file below a folder with its inode and change time: a file written or replaced
// shows a new pair.
using FileStamps = std::map<std::string, std::pair<ino_t, int64_t>>;
FileStamps fileStamps(const std::filesystem::path& root);
// The files below `root` written, replaced or made since `before` was taken.
size_t filesWritten(const FileStamps& before, const std::filesystem::path& root);

} // namespace tolvin::desktop::bench
