#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/core/MulticastEvent.h"

using game::MulticastEvent;

namespace {

using Event = MulticastEvent<int>;

// Listeners that write "name:value" into one journal.
struct Journal {
    std::vector<std::string> calls;
    Event::Listener Note(const std::string& name) {
        return [this, name](int v) { calls.push_back(name + ":" + std::to_string(v)); };
    }
};

TEST(MulticastEvent, ListenerRemovingItselfWhileRaised) {
    Event event;
    Journal j;
    Event::Id self = 0;
    auto capture = std::make_shared<int>(7);
    std::weak_ptr<int> watch = capture;
    bool aliveAfterRemoval = false;
    event.Add(j.Note("first"));
    self = event.Add([&, capture](int v) {
        EXPECT_TRUE(event.Remove(self));
        // Its own callable, captures included, lives until the call returns.
        aliveAfterRemoval = !watch.expired();
        j.calls.push_back("self:" + std::to_string(v));
    });
    // Enough listeners after it that a removal which moved entries would skip one.
    event.Add(j.Note("b"));
    event.Add(j.Note("c"));
    event.Add(j.Note("last"));
    capture.reset();

    event.Raise(1);
    EXPECT_TRUE(aliveAfterRemoval);
    EXPECT_TRUE(watch.expired()) << "and is freed once the raise is over";
    event.Raise(2);
    EXPECT_EQ(j.calls, (std::vector<std::string>{"first:1", "self:1", "b:1", "c:1", "last:1", "first:2", "b:2", "c:2",
                                                 "last:2"}));
    EXPECT_EQ(event.listenerCount(), 4u);
    EXPECT_FALSE(event.Remove(self)) << "a removed listener is gone for good";
}

TEST(MulticastEvent, ChangesDuringARaise) {
    // Removed later in the same raise: not called, now or later.
    {
        Event event;
        Journal j;
        Event::Id b = 0;
        event.Add([&](int v) {
            j.calls.push_back("a:" + std::to_string(v));
            event.Remove(b);
        });
        b = event.Add(j.Note("b"));
        event.Add(j.Note("c"));
        event.Raise(1);
        event.Raise(2);
        EXPECT_EQ(j.calls, (std::vector<std::string>{"a:1", "c:1", "a:2", "c:2"}));
    }
    // Added during a raise: called from the next raise on, and only once added.
    {
        Event event;
        Journal j;
        bool added = false;
        event.Add([&](int v) {
            j.calls.push_back("a:" + std::to_string(v));
            if (!added) event.Add(j.Note("new"));
            added = true;
        });
        event.Add(j.Note("b"));
        event.Raise(1);
        event.Raise(2);
        EXPECT_EQ(j.calls, (std::vector<std::string>{"a:1", "b:1", "a:2", "b:2", "new:2"}));
    }
    // Cleared during a raise: nobody else is called.
    {
        Event event;
        Journal j;
        event.Add([&](int v) {
            j.calls.push_back("a:" + std::to_string(v));
            event.Clear();
        });
        event.Add(j.Note("b"));
        event.Raise(1);
        event.Raise(2);
        EXPECT_EQ(j.calls, (std::vector<std::string>{"a:1"}));
        EXPECT_TRUE(event.empty());
    }
    // Raised again from a listener: the inner raise runs whole, a removal made
    // there holds for the rest of the outer raise too.
    {
        Event event;
        Journal j;
        Event::Id c = 0;
        event.Add([&](int v) {
            j.calls.push_back("a:" + std::to_string(v));
            if (v == 1) event.Raise(10);
        });
        event.Add([&](int v) {
            j.calls.push_back("b:" + std::to_string(v));
            if (v == 10) event.Remove(c);
        });
        c = event.Add(j.Note("c"));
        event.Raise(1);
        EXPECT_EQ(j.calls, (std::vector<std::string>{"a:1", "a:10", "b:10", "b:1"}));
        EXPECT_EQ(event.listenerCount(), 2u);
    }
}

TEST(MulticastEvent, AddAndRemoveEdges) {
    Event event;
    EXPECT_EQ(event.Add(nullptr), 0u) << "an empty callable is not a listener";
    EXPECT_TRUE(event.empty());
    EXPECT_FALSE(event.Remove(0));
    EXPECT_FALSE(event.Remove(12345));
    Journal j;
    Event::Id a = event.Add(j.Note("a"));
    Event::Id b = event.Add(j.Note("a"));  // the same callable twice is two listeners
    EXPECT_NE(a, b);
    event.Raise(7);
    EXPECT_EQ(j.calls.size(), 2u);
    EXPECT_TRUE(event.Remove(a));
    event.Raise(8);
    EXPECT_EQ(j.calls.back(), "a:8");
    EXPECT_EQ(j.calls.size(), 3u);
}

// References pass through to every listener unchanged.
TEST(MulticastEvent, ReferenceArgumentsReachEveryListener) {
    MulticastEvent<const std::vector<int>&, std::string&> event;
    std::vector<const std::vector<int>*> seen;
    event.Add([&](const std::vector<int>& v, std::string& out) {
        seen.push_back(&v);
        out += "x";
    });
    event.Add([&](const std::vector<int>& v, std::string& out) {
        seen.push_back(&v);
        out += "y";
    });
    std::vector<int> list{1, 2};
    std::string out;
    event.Raise(list, out);
    EXPECT_EQ(out, "xy");
    EXPECT_EQ(seen, (std::vector<const std::vector<int>*>{&list, &list}));
}

}  // namespace
