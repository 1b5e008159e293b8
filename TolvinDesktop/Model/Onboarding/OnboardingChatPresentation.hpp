// What the tour's chat column shows besides the coordinator's state: when the composer can
// send, the thinking rows, the composer's fixed height, and the schedule on which new
// transcript entries appear (slowly the first time the transcript shows, quickly after).
// The schedule's timers belong to it: once it is gone, no reveal runs.
#pragma once

#include "Platform/Executor.hpp"
#include "Platform/TimerHandle.hpp"
#include "Platform/Uuid.hpp"

#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tolvin::desktop {

struct OnboardingChatPresentation {
    OnboardingChatPresentation() = delete;

    static constexpr double composerHeight = 152;
    static constexpr double inputAreaHeight = 80;
    static constexpr std::string_view stageTwoLoaderText = "Preparing your artifacts...";
    static constexpr std::string_view transcriptBottomAnchor = "onboarding-transcript-bottom";
    static constexpr std::array<std::string_view, 13> rotatingWords { "Thinking", "Exploring", "Digging", "Tolvining", "Pondering",
        "Untangling", "Plotting", "Crunching", "Stitching", "Brewing", "Sherlocking", "Decoding", "Wrangling" };

    // The trimmed draft is not empty and the coordinator is not busy.
    static bool canSendText(std::string_view draft, bool isPerformingAction);
    // The live trace's row shows while the trace is not blank.
    static bool showsThinkingRow(std::string_view liveThinkingTrace);
};

class OnboardingMessageReveal {
public:
    struct Step {
        Uuid id;
        Executor::Duration delay;
        // How long the entry takes to fade in and rise.
        Executor::Duration duration;
        bool operator==(const Step&) const = default;
    };

    // The initial schedule: the first after 0.9 s taking 0.9 s, then every 0.5 s taking
    // 0.45 s; later ones at once, 0.05 s apart, taking 0.3 s.
    static std::vector<Step> plan(const std::vector<Uuid>& pending, bool initial);

    explicit OnboardingMessageReveal(Executor& main);
    ~OnboardingMessageReveal();
    OnboardingMessageReveal(const OnboardingMessageReveal&) = delete;
    OnboardingMessageReveal& operator=(const OnboardingMessageReveal&) = delete;

    // Called when an entry is to appear, with its animation's duration.
    std::function<void(const Uuid&, Executor::Duration)> onReveal {};

    // Schedules every id not revealed yet; `reset` forgets what was revealed and returns to
    // the slow schedule. Steps already scheduled still run.
    std::vector<Step> schedule(const std::vector<Uuid>& transcriptIDs, bool reset);
    bool isRevealed(const Uuid& id) const { return m_state->revealed.contains(id); }
    size_t revealedCount() const { return m_state->revealed.size(); }
    bool didApplyInitialRevealDelay() const { return m_state->didApplyInitialRevealDelay; }

private:
    struct State {
        std::set<Uuid> revealed;
        bool didApplyInitialRevealDelay = false;
        std::function<void(const Uuid&, Executor::Duration)>* onReveal = nullptr;
    };

    Executor& m_main;
    std::shared_ptr<State> m_state = std::make_shared<State>();
    std::vector<TimerHandle> m_timers;
};

} // namespace tolvin::desktop
