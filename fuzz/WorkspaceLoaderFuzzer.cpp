// A board folder from fuzzed bytes: loading it gives a snapshot or one of the two load
// errors, compiling it never throws, and the compile result writes out and reads back.
//
// Input: the board file's text, then any number of parts that each start on a line of
// their own with "@@ " and a project-relative name:
//     @@ notes.md            the following lines are the file's bytes
//     @@ link.md -> target   a symbolic link to `target` (anything, absolute included)
//     @@ queue.md |          a named pipe
// Names that would leave the project are renamed, so the fuzzer only ever writes inside
// its own temporary folder. The folder also holds "outside/secret.md", beside the
// project, for links and paths to reach.
#include "Agent/Workspace/Project/WorkspaceProjectChecks.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectCompiler.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotError.hpp"
#include "Agent/Workspace/Project/WorkspaceProjectSnapshotStore.hpp"
#include "Platform/FileSystem.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

using namespace tolvin;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view partMarker = "\n@@ ";
constexpr size_t maximumNameLength = 80;

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Letters, digits, ".", "_", "-" and "/" only; no empty, "." or ".." components; or absent.
bool isSafeName(std::string_view name)
{
    if (name.empty() || name.size() > maximumNameLength || name.front() == '/')
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        const size_t slash = std::min(name.find('/', start), name.size());
        const std::string_view component = name.substr(start, slash - start);
        if (component.empty() || component == "." || component == "..")
            return false;
        for (char c : component) {
            const bool isAllowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
            if (!isAllowed)
                return false;
        }
        start = slash + 1;
    }
    return true;
}

// Without the flushes of an atomic write: the fuzzer rewrites the folder on every run.
// Never waits: a pipe of that name (from an earlier part) fails the open.
// A name that is already a folder (or a link) drops the part.
void writePlainFile(const fs::path& path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written <= 0)
            break;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    ::close(fd);
}

class Workspace {
public:
    Workspace()
    {
        FileSystem::createDirectories(m_folder.path() / "outside");
        FileSystem::writeFileAtomically(m_folder.path() / "outside" / "secret.md", "---\ntolvin-kind: link\nurl: x\n---\nsecret\n");
    }

    const fs::path& project() const { return m_project; }

    void reset() const
    {
        std::error_code ignored;
        fs::remove_all(m_project, ignored);
        fs::create_directories(m_project / ".tolvin", ignored);
    }

    void addPart(std::string_view header, std::string_view body, int index) const
    {
        std::string name(header);
        std::string linkTarget;
        bool isPipe = false;
        if (const size_t arrow = name.find(" -> "); arrow != std::string::npos) {
            linkTarget = name.substr(arrow + 4);
            name.resize(arrow);
        } else if (name.ends_with(" |")) {
            isPipe = true;
            name.resize(name.size() - 2);
        }
        if (!isSafeName(name))
            name = "part" + std::to_string(index);
        const fs::path path = m_project / name;
        // An earlier part may have made a folder of this path a link out of the project.
        if (!FileSystem::isContained(path.parent_path(), m_project))
            return;
        std::error_code ignored;
        fs::create_directories(path.parent_path(), ignored);
        if (!linkTarget.empty() && linkTarget.find('\0') == std::string::npos) {
            fs::create_symlink(linkTarget, path, ignored);
            return;
        }
        if (isPipe) {
            ::mkfifo(path.c_str(), 0600);
            return;
        }
        writePlainFile(path, body);
    }

private:
    TemporaryDirectory m_folder { "tolvin-fuzz" };
    fs::path m_project { m_folder.path() / "project" };
};

void writeProject(const Workspace& workspace, std::string_view input)
{
    workspace.reset();
    size_t next = input.find(partMarker);
    const std::string_view board = input.substr(0, next);
    writePlainFile(workspace.project() / ".tolvin" / "workspace.json", board);
    for (int index = 0; next != std::string_view::npos; ++index) {
        const size_t headerStart = next + partMarker.size();
        const size_t headerEnd = std::min(input.find('\n', headerStart), input.size());
        next = input.find(partMarker, headerEnd);
        const size_t bodyStart = std::min(headerEnd + 1, input.size());
        const size_t bodyEnd = next == std::string_view::npos ? input.size() : next;
        workspace.addPart(input.substr(headerStart, headerEnd - headerStart), input.substr(bodyStart, bodyEnd - std::min(bodyStart, bodyEnd)), index);
    }
}

void checkSnapshot(const WorkspaceProjectSnapshot& snapshot)
{
    if (snapshot.folders.size() != 1 || snapshot.checkedFiles < 0 || snapshot.projectFingerprint.size() != 64)
        fail("snapshot out of shape");
    for (const auto& diagnostic : snapshot.loadDiagnostics) {
        if (diagnostic.code != "parse.card" || !diagnostic.cardID)
            fail("load diagnostic out of shape");
    }
    (void)WorkspaceProjectChecks::all(snapshot);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const auto workspace = std::make_unique<Workspace>();
    static const WorkspaceProjectCompiler compiler;
    writeProject(*workspace, std::string_view(reinterpret_cast<const char*>(data), size));

    try {
        checkSnapshot(WorkspaceProjectSnapshotStore().loadSnapshot(workspace->project()));
    } catch (const WorkspaceProjectSnapshotError&) {
    } catch (const FileSystemError&) {
    }

    const auto result = compiler.compile(workspace->project(), { .includeWarnings = true, .maxDiagnostics = 50 });
    const bool hasErrors = result.summary.errorCount > 0;
    if (hasErrors != (result.status == WorkspaceCompileResult::Status::error) || (hasErrors && result.diagnostics.empty())
        || result.compileToken.size() != 64)
        fail("compile result out of shape");
    const auto text = result.toJSON().jsonString();
    if (!text || !(WorkspaceCompileResult::fromJSON(AnyCodableValue::parse(*text)) == result))
        fail("compile result does not round-trip");
    return 0;
}
