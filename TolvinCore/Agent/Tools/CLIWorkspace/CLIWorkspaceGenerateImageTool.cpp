/*
 * Turns one generate_image call into generated images plus image cards on the live board. run
 * checks the input, splits off the wrapper options, fills in an output folder and hands the work
 * to ReplayStore as a callback. The store replays an earlier result, waits for a running call with
 * the same key, or runs the callback: the image tool first, then create_cards over the runtime
 * bridge. The store holds the state that calls share, and its lock is not held while the callback
 * runs.
 */
#include "Agent/Tools/CLIWorkspace/CLIWorkspaceGenerateImageTool.hpp"

#include "Agent/AgentError.hpp"
#include "Agent/Tools/GenerateImageCards/GenerateImageCardsFlow.hpp"
#include "Agent/Workspace/Checkpoints/WorkspaceProjectMutationCheckpoint.hpp"
#include "Platform/FileSystem.hpp"
#include "Platform/NumberText.hpp"
#include "Platform/Unicode.hpp"
#include "Platform/WaiterCount.hpp"

#include <algorithm>
#include <future>
#include <map>
#include <mutex>
#include <set>

namespace tolvin {

namespace fs = std::filesystem;

namespace {

using Flow = GenerateImageCardsFlow;

// The part of the board file this tool reads: each entry's id, folder path and kind.
struct FilesystemWorkspaceEntry {
    Uuid id {};
    std::optional<std::string> relativePath {};
    std::string kindRawValue {};

    AnyCodableValue toJSON() const
    {
        return JsonKeyedWriter().encode("id", id).encodeIfPresent("relativePath", relativePath).encode("kindRawValue", kindRawValue).finish();
    }
    static FilesystemWorkspaceEntry fromJSON(const AnyCodableValue& value)
    {
        JsonKeyedReader reader(value);
        return {
            .id = reader.decode<Uuid>("id"),
            .relativePath = reader.decodeIfPresent<std::string>("relativePath"),
            .kindRawValue = reader.decode<std::string>("kindRawValue"),
        };
    }
};

} // namespace

// The results of the keys run so far, and the runs still going, under one lock: looking a
// key up in both and registering a new run is one step, so a second call with the same
// key always finds either the stored result or the running one.
class CLIWorkspaceGenerateImageTool::ReplayStore {
public:
    using Run = std::function<AnyCodableValue()>;

    // Each pass ends in one of three ways: a stored result is replayed, this call becomes the
    // owner and runs the key, or it waits and looks again. If an owner fails while three calls
    // wait, one of them becomes the next owner and the others wait for that new run.
    AnyCodableValue result(const std::string& key, const Run& run, std::stop_token stopToken)
    {
        for (;;) {
            std::unique_lock lock(m_mutex);
            if (auto cached = m_cachedResults.find(key); cached != m_cachedResults.end())
                return Flow::replayedOutput(cached->second, key);
            auto running = m_inFlight.find(key);
            if (running == m_inFlight.end())
                return runAsOwner(key, run, lock);
            // Copied while the lock is held, because the owner erases the map entry when it ends
            // and `running` would then dangle.
            std::shared_future<AnyCodableValue> other = running->second;
            const WaiterCount::Scope waiting(m_waitingCalls);
            lock.unlock();
            // Whatever that run gave, the loop replays only what it stored; a run that
            // failed or was not stored leaves the key to this call.
            waitFor(other, stopToken);
        }
    }

    size_t waitingCallCount() const { return m_waitingCalls.count(); }

private:
    // Expects `lock` held, so that the key is registered in the same step as the lookup, and
    // releases it for the run itself, which lets calls with other keys go on meanwhile.
    AnyCodableValue runAsOwner(const std::string& key, const Run& run, std::unique_lock<std::mutex>& lock)
    {
        std::promise<AnyCodableValue> promise;
        m_inFlight.emplace(key, promise.get_future().share());
        lock.unlock();
        try {
            AnyCodableValue value = run();
            {
                // Erasing and storing share one lock, so no call can find the key in neither map
                // after a successful run and generate again.
                std::lock_guard guard(m_mutex);
                m_inFlight.erase(key);
                if (Flow::shouldCache(value))
                    m_cachedResults.insert_or_assign(key, value);
            }
            // Comes after the map update: a waiter woken earlier could find the finished run still
            // registered and go round the loop for nothing.
            promise.set_value(value);
            return value;
        } catch (...) {
            {
                // Nothing is stored, so the key is free again. The exception goes to this call's
                // caller; waiters only see that the run ended, since they never read the future's
                // value.
                std::lock_guard guard(m_mutex);
                m_inFlight.erase(key);
            }
            promise.set_exception(std::current_exception());
            throw;
        }
    }

    // Polls in steps of 50 ms because the wait itself cannot see the stop token. A stop ends only
    // this wait, not the run, and a run already finished wins over a stop request.
    static void waitFor(const std::shared_future<AnyCodableValue>& run, std::stop_token stopToken)
    {
        while (run.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
            if (stopToken.stop_requested())
                throw CancellationError();
        }
    }

    std::mutex m_mutex;
    std::map<std::string, AnyCodableValue> m_cachedResults;
    std::map<std::string, std::shared_future<AnyCodableValue>> m_inFlight;
    WaiterCount m_waitingCalls;
};

CLIWorkspaceGenerateImageTool::CLIWorkspaceGenerateImageTool(
    std::shared_ptr<AgentTool> imageTool, std::shared_ptr<const RuntimeControlBridge> runtimeBridge, fs::path projectURL)
    : m_imageTool(std::move(imageTool))
    , m_runtimeBridge(std::move(runtimeBridge))
    , m_projectURL(std::move(projectURL))
    , m_replayStore(std::make_unique<ReplayStore>())
{
    // Set in the body because m_spec is declared before m_imageTool and so is initialised first,
    // when there is no tool to ask yet.
    m_spec = Flow::spec(m_imageTool->spec());
}

// Defined here, where ReplayStore is a complete type, which the unique_ptr needs to delete it.
CLIWorkspaceGenerateImageTool::~CLIWorkspaceGenerateImageTool() = default;

size_t CLIWorkspaceGenerateImageTool::waitingCallCount() const
{
    return m_replayStore->waitingCallCount();
}

AnyCodableValue CLIWorkspaceGenerateImageTool::run(const AnyCodableValue& input, const AgentToolContext& context, std::stop_token stopToken)
{
    const JsonObject* object = input.objectValue();
    if (!object)
        throw AgentError::invalidPlan("generate_image expects an object input.");
    const WrapperOptions wrapper = parseWrapperOptions(*object);
    const AnyCodableValue imageInput = generationInput(*object, stopToken);
    // Derived from the caller's input, not from imageInput: the folder shown by the application
    // does not enter the key, so the same request repeated after a folder change has the same key.
    const std::string operationKey = wrapper.idempotencyKey.value_or(Flow::derivedOperationKey(input));
    // The captured references stay valid because the store calls the lambda before result returns.
    // A run gets its owner's stop token, not that of a waiter.
    return m_replayStore->result(
        operationKey, [&] { return executeGenerateAndCreate(imageInput, wrapper, context, operationKey, stopToken); }, stopToken);
}

CLIWorkspaceGenerateImageTool::WrapperOptions CLIWorkspaceGenerateImageTool::parseWrapperOptions(const JsonObject& input) const
{
    // The application judges the placement; here it only has to be an object.
    return Flow::parseWrapperOptions(input, [](const AnyCodableValue& placement) {
        if (!placement.isObject())
            throw AgentError::invalidPlan("generate_image placement must be an object when provided.");
        return placement;
    });
}

AnyCodableValue CLIWorkspaceGenerateImageTool::generationInput(const JsonObject& input, std::stop_token stopToken) const
{
    JsonObject copy = Flow::generationInput(input);
    if (copy.contains("output_dir"))
        return copy;
    if (auto folder = currentFilesystemFolderRelativePath(stopToken))
        copy.set("output_dir", *folder);
    return copy;
}

std::optional<std::string> CLIWorkspaceGenerateImageTool::currentFilesystemFolderRelativePath(std::stop_token stopToken) const
{
    // Without a fresh heartbeat no command is sent, which spares a wait of up to
    // viewportStateTimeout for an application that is not running.
    auto heartbeat = RuntimeHeartbeat::read(m_projectURL);
    if (!heartbeat || !heartbeat->isFresh(std::chrono::system_clock::now()))
        return std::nullopt;
    const RuntimeToolResponse reply = m_runtimeBridge->sendCommand(m_projectURL, "viewport_state", JsonObject {}, std::nullopt, viewportStateTimeout, stopToken);
    if (!reply.ok || !reply.payload || !reply.payload->isObject())
        return std::nullopt;
    auto folderText = Flow::scalarString((*reply.payload)["folder_id"]);
    auto folderID = folderText ? Uuid::fromString(*folderText) : std::nullopt;
    if (!folderID)
        return std::nullopt;

    // The reply names the folder only by id; the board file on disk maps it to a path. A missing
    // or undecodable file means no default folder, not a failed call.
    std::vector<FilesystemWorkspaceEntry> entries;
    try {
        const AnyCodableValue board = AnyCodableValue::parse(FileSystem::readRegularFile(m_projectURL / ".tolvin" / "workspace.json"));
        entries = JsonKeyedReader(board).decode<std::vector<FilesystemWorkspaceEntry>>("entries");
    } catch (const std::exception&) {
        return std::nullopt;
    }
    auto entry = std::find_if(entries.begin(), entries.end(), [&](const auto& candidate) { return candidate.id == *folderID; });
    if (entry == entries.end() || entry->kindRawValue != "folder")
        return std::nullopt;
    return normalizedFolderRelativePath(entry->relativePath);
}

AnyCodableValue CLIWorkspaceGenerateImageTool::executeGenerateAndCreate(const AnyCodableValue& generationInput, const WrapperOptions& wrapper,
    const AgentToolContext& context, const std::string& operationKey, std::stop_token stopToken) const
{
    const AnyCodableValue generated = m_imageTool->run(generationInput, context, stopToken);
    // Gives either the cards to create or a finished response; the latter goes straight back and
    // no create_cards command is sent.
    auto cards = Flow::cardsToCreate(generated, wrapper, operationKey);
    if (auto* response = std::get_if<AnyCodableValue>(&cards))
        return std::move(*response);

    const RuntimeToolResponse reply = m_runtimeBridge->sendCommand(m_projectURL, "create_cards",
        JsonObject { { "cards", std::move(std::get<JsonArray>(cards)) } }, std::nullopt, createCardsTimeout, stopToken);
    // The image tool has already run by now, so the error response is still given its output.
    if (!reply.ok)
        return Flow::errorResponse(reply.errorCode.value_or("create_cards_failed"), reply.message.value_or("create_cards failed."), generated, operationKey);
    return Flow::responseForCreatedCards(generated, reply.payload.value_or(AnyCodableValue()), operationKey);
}

std::optional<std::string> CLIWorkspaceGenerateImageTool::normalizedFolderRelativePath(const std::optional<std::string>& path)
{
    if (!path)
        return std::nullopt;
    const std::string trimmed = unicode::trimmingWhitespace(*path);
    if (trimmed.empty() || trimmed.front() == '/')
        return std::nullopt;
    std::vector<std::string> parts;
    size_t start = 0;
    // For "Research//Week 1/" (17 characters) the start-end pairs are 0-8, 9-9, 10-16 and 17-17,
    // and the empty ones are dropped. Clamping npos to the size closes the last part; start then
    // passes the size and ends the loop.
    while (start <= trimmed.size()) {
        const size_t end = std::min(trimmed.find('/', start), trimmed.size());
        if (end > start)
            parts.push_back(trimmed.substr(start, end - start));
        start = end + 1;
    }
    if (parts.empty() || parts.front() == ".tolvin")
        return std::nullopt;
    std::string joined;
    for (const std::string& part : parts) {
        // Such parts are refused rather than resolved: "a/../b" gives nothing, not "b".
        if (part == "." || part == "..")
            return std::nullopt;
        joined += (joined.empty() ? "" : "/") + part;
    }
    return joined;
}

} // namespace tolvin
