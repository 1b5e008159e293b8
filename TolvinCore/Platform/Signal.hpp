// A list of callbacks notified in connection order, for observable state.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace tolvin {

// Owns one slot's place in a signal: the slot is disconnected when the connection is
// disconnected or destroyed. Safe to outlive the signal.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : m_disconnect(std::move(disconnect)) { }
    Connection(Connection&& other) noexcept : m_disconnect(std::exchange(other.m_disconnect, nullptr)) { }
    Connection& operator=(Connection&& other) noexcept
    {
        if (this != &other) {
            disconnect();
            m_disconnect = std::exchange(other.m_disconnect, nullptr);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    void disconnect()
    {
        if (auto disconnect = std::exchange(m_disconnect, nullptr))
            disconnect();
    }

private:
    std::function<void()> m_disconnect;
};

// Not thread-safe: a signal and its connections are used on one thread (the main
// executor). A slot may connect, disconnect (itself or others) or destroy the signal
// while it is being emitted: slots disconnected meanwhile are skipped, slots connected
// meanwhile wait for the next emit.
template<typename... Args>
class Signal {
public:
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection connect(std::function<void(Args...)> function)
    {
        auto slot = std::make_shared<Slot>(Slot { std::move(function), true });
        m_slots->push_back(slot);
        return Connection([weakSlots = std::weak_ptr<Slots>(m_slots), weakSlot = std::weak_ptr<Slot>(slot)] {
            const auto slot = weakSlot.lock();
            if (!slot)
                return;
            slot->isConnected = false;
            if (const auto slots = weakSlots.lock())
                std::erase(*slots, slot);
        });
    }

    // Whether no slot is connected.
    bool isEmpty() const { return m_slots->empty(); }

    void emit(Args... args) const
    {
        // A copy, so slots may change the list; it also keeps a slot alive while it runs.
        const auto slots = *m_slots;
        for (const auto& slot : slots) {
            if (slot->isConnected)
                slot->function(args...);
        }
    }

private:
    struct Slot {
        std::function<void(Args...)> function;
        bool isConnected;
    };
    using Slots = std::vector<std::shared_ptr<Slot>>;
    std::shared_ptr<Slots> m_slots = std::make_shared<Slots>();
};

} // namespace tolvin
