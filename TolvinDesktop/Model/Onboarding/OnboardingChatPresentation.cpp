/*
 * Decides when the composer may send and spreads the appearance of transcript entries over time.
 * schedule leaves out the ids already revealed, plan turns the rest into delays and durations, and
 * one timer per step marks its id as revealed and calls onReveal. The timers reach the shared
 * state through a weak pointer.
 */
#include "Model/Onboarding/OnboardingChatPresentation.hpp"

#include "Model/Onboarding/OnboardingModels.hpp"

namespace tolvin::desktop {

using namespace std::chrono_literals;

bool OnboardingChatPresentation::canSendText(std::string_view draft, bool isPerformingAction)
{
    return !isPerformingAction && !trimmedOnboardingText(draft).empty();
}

bool OnboardingChatPresentation::showsThinkingRow(std::string_view liveThinkingTrace)
{
    return !trimmedOnboardingText(liveThinkingTrace).empty();
}

std::vector<OnboardingMessageReveal::Step> OnboardingMessageReveal::plan(const std::vector<Uuid>& pending, bool initial)
{
    const Executor::Duration base = initial ? Executor::Duration(900ms) : Executor::Duration::zero();
    const Executor::Duration step = initial ? Executor::Duration(500ms) : Executor::Duration(50ms);
    std::vector<Step> steps;
    for (size_t i = 0; i < pending.size(); ++i) {
        // Three pending ids get delays of 900, 1400 and 1900 ms and durations of 900, 450 and 450
        // ms at first; later 0, 50 and 100 ms, with 300 ms each.
        const Executor::Duration duration = !initial ? Executor::Duration(300ms) : i == 0 ? Executor::Duration(900ms) : Executor::Duration(450ms);
        steps.push_back({ pending[i], base + step * int64_t(i), duration });
    }
    return steps;
}

OnboardingMessageReveal::OnboardingMessageReveal(Executor& main)
    : m_main(main)
{
    // The state holds the member's address, not a copy, so a callback assigned after construction
    // is still found when a timer fires.
    m_state->onReveal = &onReveal;
}

OnboardingMessageReveal::~OnboardingMessageReveal()
{
    // The timers go with their handles; a block already on its way finds no state.
    m_state->onReveal = nullptr;
}

std::vector<OnboardingMessageReveal::Step> OnboardingMessageReveal::schedule(const std::vector<Uuid>& transcriptIDs, bool reset)
{
    if (reset) {
        m_state->revealed.clear();
        m_state->didApplyInitialRevealDelay = false;
    }
    std::vector<Uuid> pending;
    for (const auto& id : transcriptIDs) {
        // Only a step that has fired counts as revealed; an id still waiting for its timer is
        // scheduled again.
        if (!m_state->revealed.contains(id))
            pending.push_back(id);
    }
    const bool initial = !m_state->didApplyInitialRevealDelay;
    const std::vector<Step> steps = plan(pending, initial);
    for (size_t i = 0; i < steps.size(); ++i) {
        const bool completesInitialReveal = initial && i == 0;
        m_timers.push_back(m_main.postDelayed(steps[i].delay, [weak = std::weak_ptr(m_state), step = steps[i], completesInitialReveal] {
            const auto state = weak.lock();
            if (!state)
                return;
            state->revealed.insert(step.id);
            // Set when the first step fires, not when it is scheduled, so a call within the first
            // 900 ms still gets the slow plan, and an empty transcript does not use it up.
            if (completesInitialReveal)
                state->didApplyInitialRevealDelay = true;
            if (state->onReveal && *state->onReveal)
                (*state->onReveal)(step.id, step.duration);
        }));
    }
    return steps;
}

} // namespace tolvin::desktop
