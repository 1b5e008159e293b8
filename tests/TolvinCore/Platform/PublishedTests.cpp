/*
 * Checks what a slot can observe while a value changes or a signal is emitted. A write to a Board
 * field runs the slots on the shared objectWillChange, then those on the field's own publisher,
 * and only then replaces the stored value, so get() still returns the old one inside a slot.
 */
#include "Platform/Published.hpp"
#include "Platform/Signal.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tolvin {
namespace {

using Names = std::vector<std::string>;

struct Board : ObservableObject {
    Published<int> count { *this, 1 };
    Published<Names> names { *this };
};

TEST(Published, AnnouncesEveryChangeBeforeStoringIt)
{
    Board board;
    std::vector<int> countsSeen;
    std::vector<size_t> sizesSeen;
    auto connection = board.objectWillChange.connect([&] {
        countsSeen.push_back(board.count.get());
        sizesSeen.push_back(board.names.get().size());
    });

    board.count = 2;
    board.count = 2; // equal values are announced too
    board.count.set(3);
    board.names.modify([](Names& names) { names.push_back("a"); });

    // The writes 2, 2 and 3 see 1, 2 and 2, the values they replace; the last 3 is read when the
    // names change, because both fields announce through the board's one signal.
    EXPECT_EQ(countsSeen, (std::vector { 1, 2, 2, 3 }));
    // Still 0 on the fourth call: the element added by modify is not in the stored list yet.
    EXPECT_EQ(sizesSeen, (std::vector<size_t> { 0, 0, 0, 0 }));
    EXPECT_EQ(board.count.get(), 3);
    EXPECT_EQ(board.names.get(), (Names { "a" }));
}

TEST(Published, HandsEachNewValueToItsOwnStreamBeforeStoringIt)
{
    Board board;
    std::vector<std::string> events;
    auto willChange = board.objectWillChange.connect([&] { events.push_back("will change"); });
    auto counts = board.count.publisher.connect([&](const int& value) {
        events.push_back("count " + std::to_string(value) + " over " + std::to_string(board.count.get()));
    });
    auto names = board.names.publisher.connect([&](const Names& value) {
        events.push_back("names " + std::to_string(value.size()) + " over " + std::to_string(board.names.get().size()));
    });

    board.count = 1;
    board.names.modify([](Names& names) { names.push_back("a"); });

    EXPECT_EQ(events, (Names { "will change", "count 1 over 1", "will change", "names 1 over 0" }));
    EXPECT_EQ(board.names.get(), (Names { "a" }));
}

TEST(Signal, SlotsMayChangeConnectionsWhileBeingEmitted)
{
    auto signal = std::make_unique<Signal<const std::string&>>();
    Names calls;
    Connection self;
    Connection other;
    Connection added;
    self = signal->connect([&](const std::string& value) {
        calls.push_back("self " + value);
        self.disconnect();
    });
    auto adder = signal->connect([&](const std::string& value) {
        calls.push_back("adder " + value);
        // The slot of other is due later in this same emission, so dropping it here means it is
        // never called.
        other.disconnect();
        // Connects once only; the new slot is not called for "one" and first runs for "two".
        if (value == "one")
            added = signal->connect([&](const std::string& value) { calls.push_back("added " + value); });
    });
    other = signal->connect([&](const std::string& value) { calls.push_back("other " + value); });

    signal->emit("one");
    signal->emit("two");
    EXPECT_EQ(calls, (Names { "self one", "adder one", "adder two", "added two" }));

    adder.disconnect();
    signal->emit("three");
    signal.reset();
    added.disconnect(); // after the signal is gone
    EXPECT_EQ(calls.back(), "added three");
    EXPECT_EQ(calls.size(), 5u);
}

} // namespace
} // namespace tolvin
