// What makes a repeated create_cards call safe within one run of the application: the
// first call with an idempotency key runs once; a repeat with the same arguments joins
// that run or gets its stored answer, marked replayed and claiming no new mutation; a
// repeat with other arguments is refused. The store lives on the main thread for the
// whole process, never on disk, so each look-up and the recording that follows it are one
// uninterrupted visit.
#pragma once

#include "Platform/AnyCodableValue.hpp"

#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tolvin::desktop {

class CreateCardsReplayStore {
public:
    // How one execution ended.
    struct Outcome {
        std::optional<AnyCodableValue> value {};
        std::exception_ptr error {};
    };
    // An execution still running, and the calls waiting for it.
    struct InFlight {
        std::string fingerprint;
        std::vector<std::function<void(Outcome)>> waiters {};
    };
    // What a call finds for its key.
    struct Visit {
        enum class Kind { conflict, cached, joined, started };
        Kind kind = Kind::started;
        std::optional<AnyCodableValue> cached {};
        // The entry to wait on (joined) or to run and complete (started).
        std::shared_ptr<InFlight> inFlight {};
    };

    // The process's store (main thread).
    static CreateCardsReplayStore& shared();

    // The conflict check, the cached look-up, the running look-up and, when none answers,
    // a new running entry recorded for this call: all in one visit.
    Visit visit(const std::string& scopedKey, const std::string& fingerprint);
    // The entry leaves; a value worth replaying is kept under the key. Its waiters learn
    // the outcome.
    void complete(const std::string& scopedKey, const std::shared_ptr<InFlight>& entry, Outcome outcome);

    // The project folder's path, "#", the trimmed key: one key on two boards is two keys.
    static std::string scopedOperationKey(const std::string& idempotencyKey, const std::filesystem::path& projectURL);
    // The raw input as compact JSON with sorted keys; a fresh UUID (matching nothing
    // later) when it cannot be written.
    static std::string fingerprint(const AnyCodableValue& input);
    // Whether some card of the answer landed on the board ("card_id" not empty), even
    // when its result was turned into an error afterwards.
    static bool shouldCache(const AnyCodableValue& output);
    // The stored answer as a repeat receives it: the key, "replayed" true, no mutation.
    static AnyCodableValue replayedOutput(AnyCodableValue output, const std::string& idempotencyKey);
    static AnyCodableValue defaultMutation(int64_t changedCount);
    static AnyCodableValue unavailableProjectCheckpointRef(std::string message);
    static AnyCodableValue defaultMutationOutcome(const std::optional<AnyCodableValue>& mutation,
        const std::optional<AnyCodableValue>& projectCheckpointRef, const std::vector<std::string>& targetCardIDs);
    static std::string conflictMessage(const std::string& idempotencyKey);

private:
    struct Cached {
        std::string fingerprint;
        AnyCodableValue value;
    };
    std::map<std::string, Cached> m_cached;
    std::map<std::string, std::shared_ptr<InFlight>> m_inFlight;
};

} // namespace tolvin::desktop
