// The built-in starting values of the core library's services: log names, default models,
// the names of the environment variables the outside-agent runners read, limits and fixed
// lists. Each service takes its defaults from here so that every part agrees on them.
#pragma once

#include "Platform/Log.hpp"

#include <array>
#include <string>
#include <string_view>

namespace tolvin {

// A logger's subsystem and category as constants; logger() makes the Logger.
struct CoreLogName {
    std::string_view subsystem;
    std::string_view category;

    Logger logger() const { return { std::string(subsystem), std::string(category) }; }
};

// Values that hold environment-variable names are only names, spelled exactly as the
// runners read them (the odd "Tolvin_" casing included); each service reads the value
// from its environment when it needs it. Properties that start empty, absent, false or
// zero are the owning types' own default member initialisers and are not repeated here.
namespace defaults {

struct AgentRunner {
    static constexpr CoreLogName logger { "com.Tolvin.agent", "runner" };
};

struct CoreClaudeAgentRunner {
    static constexpr CoreLogName logger { "com.TolvinCore.claude", "runner" };
    static constexpr std::string_view defaultClaudeModel = "claude-sonnet-4-6";
    static constexpr std::string_view claudeModelEnvKey = "TOLVIN_CLAUDE_MODEL";
    static constexpr std::string_view anthropicModelEnvKey = "ANTHROPIC_MODEL";
    static constexpr std::string_view anthropicAPIKeyEnvKey = "ANTHROPIC_API_KEY";
    static constexpr std::string_view anthropicAuthTokenEnvKey = "ANTHROPIC_AUTH_TOKEN";
    static constexpr std::string_view tolvinAnthropicAPIKeyEnvKey = "Tolvin_ANTHROPIC_API_KEY";
};

struct CoreClaudeCLIExecutableResolver {
    static constexpr CoreLogName logger { "com.TolvinCore.claude", "resolver" };
};

struct CoreClaudeCLIHealthChecker {
    static constexpr CoreLogName logger { "com.TolvinCore.claude", "availability" };
    static constexpr std::string_view anthropicAPIKeyEnvKey = CoreClaudeAgentRunner::anthropicAPIKeyEnvKey;
    static constexpr std::string_view anthropicAuthTokenEnvKey = CoreClaudeAgentRunner::anthropicAuthTokenEnvKey;
    static constexpr std::string_view tolvinAnthropicAPIKeyEnvKey = CoreClaudeAgentRunner::tolvinAnthropicAPIKeyEnvKey;
};

struct CoreClaudeCLIInstaller {
    static constexpr CoreLogName logger { "com.TolvinCore.claude", "installer" };
};

struct CoreCodexAgentRunner {
    static constexpr CoreLogName logger { "com.TolvinCore.codex", "runner" };
    static constexpr std::string_view defaultCodexModel = "gpt-5.5";
    static constexpr std::string_view defaultReasoningEffort = "medium";
    static constexpr std::string_view ultimateFallbackCodexModel = "gpt-5";
    static constexpr std::string_view defaultSandboxMode = "danger-full-access";
    static constexpr std::string_view codexModelEnvKey = "TOLVIN_CODEX_MODEL";
    static constexpr std::string_view codexReasoningEffortEnvKey = "TOLVIN_CODEX_REASONING_EFFORT";
    static constexpr std::string_view codexDisableMCPEnvKey = "TOLVIN_DISABLE_CODEX_MCP";
    static constexpr std::array<std::string_view, 1> mcpAllowedServers { "chrome-devtools" };
    static constexpr std::string_view tolvinProjectPathEnvKey = "TOLVIN_PROJECT_PATH";
    static constexpr std::string_view tolvinActiveProjectPathEnvKey = "TOLVIN_ACTIVE_PROJECT_PATH";
    static constexpr std::string_view tolvinCLIPathOverrideEnvKey = "TOLVIN_TOLVIN_CLI_PATH";
    static constexpr std::string_view tolvinActiveAppExecutablePathEnvKey = "TOLVIN_ACTIVE_APP_EXECUTABLE_PATH";
    static constexpr std::string_view tolvinDesktopAppPathEnvKey = "TOLVIN_DESKTOP_APP_PATH";
};

struct CoreCodexCLIExecutableResolver {
    static constexpr CoreLogName logger { "com.TolvinCore.codex", "resolver" };
};

struct CoreCodexCLIHealthChecker {
    static constexpr CoreLogName logger { "com.TolvinCore.codex", "availability" };
};

struct CoreCodexCLIProcessRunner {
    static constexpr CoreLogName logger { "com.TolvinCore.codex", "process" };
};

struct LinkPreviewServiceConfig {
    // Seconds.
    static constexpr double preflightTimeout = 7.0;
    static constexpr double renderTimeout = 12.0;
    static constexpr double llmTimeout = 60.0;
    static constexpr bool usePreflight = false;
    static constexpr int maxConcurrentRenders = 3;
};

struct LinkPreviewService {
    static constexpr CoreLogName logger { "com.Tolvin.linkpreview", "service" };
    static constexpr std::array<std::string_view, 11> directImageExtensions {
        "jpg", "jpeg", "png", "gif", "webp", "bmp", "heic", "heif", "avif", "tif", "tiff"
    };
    static constexpr std::array<std::string_view, 8> directVideoExtensions {
        "mp4", "mov", "m4v", "webm", "avi", "mkv", "flv", "wmv"
    };
    static constexpr std::array<std::string_view, 8> directAudioExtensions {
        "mp3", "m4a", "aac", "wav", "flac", "ogg", "opus", "aiff"
    };
    static constexpr std::array<std::string_view, 1> directDocumentExtensions { "pdf" };
    // Tried in this order.
    static constexpr std::array<std::string_view, 3> socialCrawlerUserAgents {
        "TelegramBot (like TwitterBot)",
        "Discordbot/2.0 (+https://discordapp.com)",
        "Mozilla/5.0 (Macintosh; Intel Mac OS X 13_0) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15 Tolvin/1.0",
    };
};

struct LLMClient {
    static constexpr CoreLogName logger { "com.Tolvin.llm", "client" };
    static constexpr int geminiPromptCacheTTLSeconds = 3600;
};

struct SlideTemplateCatalog {
    static constexpr int version = 3;
};

struct CanvasModel {
    static constexpr double padding = 20.0;
    static constexpr double attract = 0.02;
    static constexpr double damping = 0.75;
    static constexpr int iterations = 20;
    static constexpr bool playing = true;
    static constexpr bool flattenedDirty = true;
    static constexpr double scale = 1.0;
    // The label of the serial queue the physics steps run on (user-interactive priority).
    static constexpr std::string_view physicsQueueLabel = "com.Tolvin.physics";
    static constexpr double idleDisplacementThreshold = 0.015;
    static constexpr double idleVelocityThreshold = 0.02;
    static constexpr int idleIterations = 45;
    static constexpr double settleDistanceThreshold = 6.0;
};

} // namespace defaults

} // namespace tolvin
