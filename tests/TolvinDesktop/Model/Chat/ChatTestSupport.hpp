// A chat view model on a fake board, a private main loop with a fake wall clock, fake
// availability checkers and model catalogues, and settings in a temporary file.
#pragma once

#include "Claude/CoreClaudeAgentRunning.hpp"
#include "Claude/CoreClaudeCLIHealthChecking.hpp"
#include "Codex/CoreCodexAgentRunning.hpp"
#include "Codex/CoreCodexCLIHealthChecking.hpp"
#include "Codex/CoreCodexEventStream.hpp"
#include "Model/Services/AgentModelCatalog/AgentModelCataloging.hpp"
#include "Model/Services/ClaudeAgent/ClaudeAgentService.hpp"
#include "Model/Services/CodexAgent/CodexAgentService.hpp"
#include "Model/ViewModels/Chat/ChatViewModel.hpp"
#include "Platform/FileSystem.hpp"
#include "support/desktop/FakeCanvasDocument.hpp"
#include "support/desktop/MainLoopPump.hpp"

#include <condition_variable>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace tolvin::desktop::testing {

// Answers every check with `code`, checked at the wall clock's time less `age`.
template<typename Availability, typename Checking>
class FakeChecker final : public Checking {
public:
    using Code = decltype(Availability {}.code);

    explicit FakeChecker(const Date& wall) : m_wall(wall) { }

    Code code = Code::healthy;
    // How old an answer is: an answer from the checker's cache is older than now.
    std::chrono::seconds age { 0 };
    std::vector<bool> forcedChecks;
    std::vector<std::optional<std::filesystem::path>> projects;

    Availability check(const std::optional<std::filesystem::path>& projectURL, bool force) override
    {
        forcedChecks.push_back(force);
        projects.push_back(projectURL);
        Availability answer;
        answer.code = code;
        answer.checkedAt = m_wall - age;
        return answer;
    }

private:
    const Date& m_wall;
};

using FakeClaudeChecker = FakeChecker<CoreClaudeAgentAvailability, CoreClaudeCLIHealthChecking>;
using FakeCodexChecker = FakeChecker<CoreCodexAgentAvailability, CoreCodexCLIHealthChecking>;

class FakeCatalog final : public ClaudeAgentModelCataloging, public CodexAgentModelCataloging {
public:
    std::vector<DiscoveredAgentModel> models;
    int calls = 0;

    std::vector<DiscoveredAgentModel> availableModels(bool) override
    {
        ++calls;
        return models;
    }
};

inline std::vector<DiscoveredAgentModel> modelsNamed(std::initializer_list<const char*> identifiers)
{
    std::vector<DiscoveredAgentModel> models;
    for (const auto* identifier : identifiers)
        models.push_back({ identifier, std::string(identifier) + " title", std::string(identifier) + " subtitle" });
    return models;
}

// The lines of a recorded agent output under tests/fixtures/Desktop/Chat/streams.
inline std::vector<std::string> recordedLines(const std::string& name)
{
    std::ifstream file(std::filesystem::path(TOLVIN_FIXTURES_DIR) / "Desktop" / "Chat" / "streams" / name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// A text on one line, for goldens: line breaks written as "\n".
inline std::string escaped(std::string_view text)
{
    std::string out;
    for (char c : text)
        out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// One line per trace entry, for goldens: kind, state, title, detail and invocation id.
inline std::string describeTrace(const std::vector<node::ChatMessage::TraceEntry>& trace)
{
    std::string text;
    for (const auto& entry : trace) {
        text += std::string(rawValue(entry.kind)) + " " + std::string(rawValue(entry.state)) + " \"" + escaped(entry.title) + "\"";
        if (entry.detail)
            text += " detail=\"" + escaped(*entry.detail) + "\"";
        if (entry.invocationID)
            text += " id=" + *entry.invocationID;
        text += "\n";
    }
    return text;
}

// An agent runner that plays recorded output lines on the thread it is called on, as the
// core's runners hand their events over. With `holdsUntilReleased` it then waits for
// release() or a stop before it plays `linesAfterRelease` and answers.
template<typename Request>
class FakeAgentRunner final : public CoreAgentRunning<Request> {
public:
    using Play = std::function<void(const std::string& line, const Request& request)>;

    explicit FakeAgentRunner(Play play) : m_play(std::move(play)) { }

    std::vector<std::string> lines;
    std::vector<std::string> linesAfterRelease;
    bool holdsUntilReleased = false;
    // The answer; a function of the lines played when set.
    AgentResult result { .outcome = AgentOutcome::answer, .message = "Done." };
    std::function<AgentResult(const std::vector<std::string>& played)> answer;

    AgentResult run(const Request& request, std::stop_token stop) override
    {
        {
            const std::lock_guard lock(m_mutex);
            Request copy = request;
            copy.streamEventHandler = nullptr;
            m_requests.push_back(std::move(copy));
            m_threads.push_back(std::this_thread::get_id());
        }
        m_changed.notify_all();
        for (const auto& line : lines)
            m_play(line, request);
        if (holdsUntilReleased) {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, stop, [&] { return m_released; });
            m_sawStop = stop.stop_requested();
        }
        for (const auto& line : linesAfterRelease)
            m_play(line, request);
        if (!answer)
            return result;
        auto played = lines;
        played.insert(played.end(), linesAfterRelease.begin(), linesAfterRelease.end());
        return answer(played);
    }

    void release()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
    }
    size_t runCount() const
    {
        const std::lock_guard lock(m_mutex);
        return m_requests.size();
    }
    Request request(size_t index = 0) const
    {
        const std::lock_guard lock(m_mutex);
        return m_requests.at(index);
    }
    std::thread::id thread(size_t index = 0) const
    {
        const std::lock_guard lock(m_mutex);
        return m_threads.at(index);
    }
    bool sawStop() const
    {
        const std::lock_guard lock(m_mutex);
        return m_sawStop;
    }

private:
    Play m_play;
    mutable std::mutex m_mutex;
    std::condition_variable_any m_changed;
    std::vector<Request> m_requests;
    std::vector<std::thread::id> m_threads;
    bool m_released = false;
    bool m_sawStop = false;
};

// Claude's runner hands every output line over as it is.
inline std::shared_ptr<FakeAgentRunner<CoreClaudeAgentRunRequest>> makeFakeClaudeRunner()
{
    return std::make_shared<FakeAgentRunner<CoreClaudeAgentRunRequest>>([](const std::string& line, const CoreClaudeAgentRunRequest& request) {
        request.streamEventHandler(CoreClaudeAgentStreamEvent::stdoutLine(line));
    });
}

// Codex's lines go through the core's event stream, which parses them; the answer is the
// core's reading of the whole output.
inline std::shared_ptr<FakeAgentRunner<CoreCodexAgentRunRequest>> makeFakeCodexRunner()
{
    auto runner = std::make_shared<FakeAgentRunner<CoreCodexAgentRunRequest>>([](const std::string& line, const CoreCodexAgentRunRequest& request) {
        CoreCodexEventStream().handleStdoutLine(line, request);
    });
    runner->answer = [](const std::vector<std::string>& played) {
        return CoreCodexEventStream().mapResult(CoreCodexCLIProcessResult { .exitCode = 0, .stdoutLines = played });
    };
    return runner;
}

class ChatHarness {
public:
    MainLoopPump pump;
    TemporaryDirectory folder { "chat-model" };
    UserDefaults defaults { folder.path() / "settings.json" };
    FakeCanvasDocument board;
    Date wall = DateTime::referenceDate + std::chrono::hours(240000);
    std::shared_ptr<FakeClaudeChecker> claudeChecker = std::make_shared<FakeClaudeChecker>(wall);
    std::shared_ptr<FakeCodexChecker> codexChecker = std::make_shared<FakeCodexChecker>(wall);
    std::shared_ptr<FakeCatalog> claudeCatalog = std::make_shared<FakeCatalog>();
    std::shared_ptr<FakeCatalog> codexCatalog = std::make_shared<FakeCatalog>();
    std::shared_ptr<FakeAgentRunner<CoreClaudeAgentRunRequest>> claudeRunner = makeFakeClaudeRunner();
    std::shared_ptr<FakeAgentRunner<CoreCodexAgentRunRequest>> codexRunner = makeFakeCodexRunner();
    std::shared_ptr<ClaudeAgentService> claude
        = std::make_shared<ClaudeAgentService>(claudeChecker, claudeRunner, claudeCatalog, nullptr);
    std::shared_ptr<CodexAgentService> codex = std::make_shared<CodexAgentService>(codexChecker, codexRunner, codexCatalog);
    NotificationCenter notifications { pump.executor() };
    std::unique_ptr<ChatViewModel> model;

    ChatViewModel& make(ChatInputMode initial = ChatInputMode::claudeAgent, bool persists = true, bool automatic = true)
    {
        model = std::make_unique<ChatViewModel>(codex, claude, defaults, initial, persists, automatic,
            ChatViewModelServices {
                .scheduler = &pump.scheduler(),
                .notificationCenter = &notifications,
                .now = [this] { return wall; },
                .agentWorker = &pump.worker(),
            });
        model->setCanvasViewModel(&board);
        return *model;
    }

    // Adds a chat card, its conversation shaped by `shape`.
    Uuid addChat(const std::function<void(node::ChatContent&)>& shape = {})
    {
        CardCreationParameters parameters;
        CardData data = CardData::create(CardKind::chat, "Chat", parameters);
        if (shape) {
            auto chat = *data.chat();
            shape(chat);
            data.setChat(chat);
        }
        auto cards = board.cards();
        cards.push_back(makeSharedCard(CanvasCard(std::move(data), Point {})));
        board.setCards(std::move(cards));
        return parameters.id;
    }

    // Adds a card of any kind at the end of the board; a folder card becomes a group when
    // `group` is set.
    Uuid addCard(CardKind kind, std::string title, std::optional<Uuid> parent = std::nullopt, bool group = false,
        std::optional<Uuid> id = std::nullopt)
    {
        CardCreationParameters parameters;
        if (id)
            parameters.id = *id;
        CardData data = CardData::create(kind, std::move(title), parameters);
        if (kind == CardKind::folder)
            data.setFolderNodeRole(group ? FolderNodeRole::group : FolderNodeRole::folder);
        auto cards = board.cards();
        cards.push_back(makeSharedCard(CanvasCard(std::move(data), Point {}, parent)));
        board.setCards(std::move(cards));
        return parameters.id;
    }

    const node::ChatContent chatOf(const Uuid& id) const { return *board.card(id)->card.chat(); }

    // Every step that is ready, on the main loop and the agents' worker.
    void settle() { pump.runWorkersAndPending(); }
};

} // namespace tolvin::desktop::testing
