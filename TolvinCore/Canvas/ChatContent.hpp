// The stored conversation of a chat card: its messages with the agent runs behind them
// and their traces, its title and the agent choices the chat remembers.
//
// Every stored chat must load again, so reading fills defaults for most missing keys and
// ignores unknown ones; the run context and trace entry keep their snake-case keys.
// These are Node::ChatContent and Node::ChatMessage; they live in namespace `node` so
// the node model can hold them by value.
#pragma once

#include "Canvas/ChatGuidance.hpp"
#include "Platform/AnyCodableValue.hpp"
#include "Platform/DateTime.hpp"
#include "Platform/Enum.hpp"
#include "Platform/Hasher.hpp"
#include "Platform/Uuid.hpp"
#include "Platform/ValueEquality.hpp"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace tolvin::node {

struct ChatMessage {
    enum class Role { assistant, user };
    // `steer`: sent while an agent turn runs, to steer that turn.
    enum class Kind { message, steer };

    // One line of an agent run's trace.
    struct TraceEntry {
        enum class Kind { status, thinking, tool, steer };
        enum class State { queued, running, completed, failed, info };

        Uuid id = Uuid::random();
        Kind kind = Kind::status;
        std::string title {};
        std::optional<std::string> detail {};
        State state = State::info;
        Date timestamp = std::chrono::system_clock::now();
        std::optional<std::string> invocationID {};

        auto members() const { return std::tie(id, kind, title, detail, state, timestamp, invocationID); }
        friend bool operator==(const TraceEntry& a, const TraceEntry& b) { return valuesEqual(a.members(), b.members()); }
        void hash(Hasher& hasher) const { hasher.combine(members()); }

        AnyCodableValue toJSON() const;
        // A missing id or timestamp is made up anew for every entry read.
        static TraceEntry fromJSON(const AnyCodableValue& value);
    };

    // How the agent turn behind a message ran.
    struct RunContext {
        std::optional<Uuid> runID {};
        std::string inputModeRawValue {};
        std::optional<std::string> modelProfileRawValue {};
        std::vector<TraceEntry> trace {};

        auto members() const { return std::tie(runID, inputModeRawValue, modelProfileRawValue, trace); }
        friend bool operator==(const RunContext& a, const RunContext& b) { return valuesEqual(a.members(), b.members()); }
        void hash(Hasher& hasher) const { hasher.combine(members()); }

        AnyCodableValue toJSON() const;
        static RunContext fromJSON(const AnyCodableValue& value);
    };

    using Guidance = node::Guidance;
    using GuidanceKind = node::GuidanceKind;
    using GuidanceOptionSet = node::GuidanceOptionSet;
    using GuidanceAppearance = node::GuidanceAppearance;
    using GuidanceSelectionMode = node::GuidanceSelectionMode;
    using GuidanceOption = node::GuidanceOption;
    using GuidanceForm = node::GuidanceForm;
    using GuidanceFormField = node::GuidanceFormField;
    using GuidanceFieldKind = node::GuidanceFieldKind;

    // Kept across saves and loads: the application finds a message by it when the user
    // answers its guidance.
    Uuid id = Uuid::random();
    Role role = Role::user;
    Kind kind = Kind::message;
    std::string text {};
    std::optional<std::vector<std::string>> imagePaths {};
    std::optional<RunContext> run {};
    std::optional<Guidance> guidance {};

    auto members() const { return std::tie(id, role, kind, text, imagePaths, run, guidance); }
    friend bool operator==(const ChatMessage& a, const ChatMessage& b) { return valuesEqual(a.members(), b.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    // A missing id is made up anew for every message read.
    static ChatMessage fromJSON(const AnyCodableValue& value);
};

// Dates are written in the form the current DateCodingScope asks for; the application's
// project store uses ISO 8601.
struct ChatContent {
    std::vector<ChatMessage> messages {};
    std::string title = "Chat";
    Date updatedAt = std::chrono::system_clock::now();
    // Opaque choices of the application, stored and compared but never checked here.
    std::optional<std::string> preferredInputModeRawValue {};
    std::optional<std::string> preferredClaudeModelIdentifier {};
    std::optional<std::string> preferredCodexModelIdentifier {};
    std::optional<std::string> preferredReasoningEffortRawValue {};
    std::optional<std::string> preferredClaudeModelProfileRawValue {};
    std::optional<std::string> preferredCodexModelProfileRawValue {};

    auto members() const
    {
        return std::tie(messages, title, updatedAt, preferredInputModeRawValue, preferredClaudeModelIdentifier,
            preferredCodexModelIdentifier, preferredReasoningEffortRawValue, preferredClaudeModelProfileRawValue,
            preferredCodexModelProfileRawValue);
    }
    friend bool operator==(const ChatContent& a, const ChatContent& b) { return valuesEqual(a.members(), b.members()); }
    void hash(Hasher& hasher) const { hasher.combine(members()); }

    AnyCodableValue toJSON() const;
    // {} reads as an empty chat titled "Chat" updated at the time of reading.
    static ChatContent fromJSON(const AnyCodableValue& value);
};

} // namespace tolvin::node

template<>
struct tolvin::EnumTraits<tolvin::node::ChatMessage::Role> {
    static constexpr std::string_view name = "Role";
    static constexpr std::array values {
        std::pair { node::ChatMessage::Role::assistant, std::string_view("assistant") },
        std::pair { node::ChatMessage::Role::user, std::string_view("user") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::node::ChatMessage::Kind> {
    static constexpr std::string_view name = "Kind";
    static constexpr std::array values {
        std::pair { node::ChatMessage::Kind::message, std::string_view("message") },
        std::pair { node::ChatMessage::Kind::steer, std::string_view("steer") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::node::ChatMessage::TraceEntry::Kind> {
    static constexpr std::string_view name = "Kind";
    static constexpr std::array values {
        std::pair { node::ChatMessage::TraceEntry::Kind::status, std::string_view("status") },
        std::pair { node::ChatMessage::TraceEntry::Kind::thinking, std::string_view("thinking") },
        std::pair { node::ChatMessage::TraceEntry::Kind::tool, std::string_view("tool") },
        std::pair { node::ChatMessage::TraceEntry::Kind::steer, std::string_view("steer") },
    };
};

template<>
struct tolvin::EnumTraits<tolvin::node::ChatMessage::TraceEntry::State> {
    static constexpr std::string_view name = "State";
    static constexpr std::array values {
        std::pair { node::ChatMessage::TraceEntry::State::queued, std::string_view("queued") },
        std::pair { node::ChatMessage::TraceEntry::State::running, std::string_view("running") },
        std::pair { node::ChatMessage::TraceEntry::State::completed, std::string_view("completed") },
        std::pair { node::ChatMessage::TraceEntry::State::failed, std::string_view("failed") },
        std::pair { node::ChatMessage::TraceEntry::State::info, std::string_view("info") },
    };
};
