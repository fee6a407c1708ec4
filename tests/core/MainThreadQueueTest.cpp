// World::post, the engine's one door for other threads. Built twice: in the core tests, and
// alone with the thread sanitizer (tests/tsan), which is what finds a callback that runs
// off the main thread or a queue that is read without its lock.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace {

constexpr float kStep = 1.f / 60.f;

// Notes in a journal when its hooks run, so a test can see where in the frame a posted
// callback ran. The journal is the main thread's alone: a callback that ran anywhere else
// would race on it.
class Witness : public lw::Component {
public:
    std::vector<std::string>* journal = nullptr;
    std::string label = "witness";
    bool* postedOnDestroy = nullptr;  // set: posts from onDestroy and says whether it was taken

    void onStart() override { journal->push_back(label + ".start"); }
    void onUpdate() override { journal->push_back(label + ".update"); }
    void onDestroy() override {
        if (postedOnDestroy)
            *postedOnDestroy = world().post([j = journal] { j->push_back("posted in teardown"); });
    }
};

}  // namespace

TEST(MainThreadQueue, PostsFromSeveralThreadsRunOnTheMainThreadInEachThreadsOrder) {
    constexpr int kThreads = 4;
    constexpr int kPostsEach = 3000;
    lw::World world;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::vector<int>> seen(kThreads);  // main thread only
    int offMainThread = 0;
    std::atomic<int> posted{0};
    std::atomic<bool> go{false};

    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back([&world, &seen, &offMainThread, &posted, &go, mainThread, t] {
            while (!go.load()) std::this_thread::yield();
            for (int i = 0; i < kPostsEach; ++i) {
                bool ok = world.post([&seen, &offMainThread, mainThread, t, i] {
                    if (std::this_thread::get_id() != mainThread) ++offMainThread;
                    seen[static_cast<size_t>(t)].push_back(i);
                });
                if (ok) posted.fetch_add(1, std::memory_order_relaxed);
                if (i % 256 == 0) std::this_thread::yield();
            }
        });
    // The main thread runs frames while the workers post, and one after.
    world.step(kStep);
    go = true;
    int frames = 0;
    while (posted.load() < kThreads * kPostsEach && frames < 200000) {
        world.step(kStep);
        ++frames;
    }
    for (auto& w : workers) w.join();
    world.step(kStep);

    EXPECT_EQ(posted.load(), kThreads * kPostsEach);
    EXPECT_EQ(offMainThread, 0);
    for (int t = 0; t < kThreads; ++t) {
        const auto& s = seen[static_cast<size_t>(t)];
        ASSERT_EQ(s.size(), static_cast<size_t>(kPostsEach)) << "thread " << t;
        for (int i = 0; i < kPostsEach; ++i)
            ASSERT_EQ(s[static_cast<size_t>(i)], i) << "thread " << t << " out of order";
    }
}

TEST(MainThreadQueue, RunsAfterTheFramesInputAndBeforeItsStartsAndUpdates) {
    lw::World world;
    std::vector<std::string> journal;
    world.addFrameStartHook([&] { journal.push_back("input"); });
    auto* old = world.createObject("Old")->addComponent<Witness>();
    old->journal = &journal;
    old->label = "old";
    world.step(kStep);
    journal.clear();

    // A callback that makes an object: the object starts in the same frame.
    world.post([&] {
        journal.push_back("callback");
        auto* fresh = world.createObject("Fresh")->addComponent<Witness>();
        fresh->journal = &journal;
        fresh->label = "fresh";
    });
    world.step(kStep);
    EXPECT_EQ(journal, (std::vector<std::string>{"input", "callback", "fresh.start", "old.update", "fresh.update"}));
}

TEST(MainThreadQueue, ACallbackPostedWhileDrainingRunsNextFrame) {
    lw::World world;
    std::vector<std::string> ran;
    world.post([&] {
        ran.push_back("first");
        world.post([&] { ran.push_back("second"); });
    });
    world.post([&] { ran.push_back("after first"); });
    world.step(kStep);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "after first"}));
    world.step(kStep);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "after first", "second"}));
    world.step(kStep);
    EXPECT_EQ(ran.size(), 3u);
}

TEST(MainThreadQueue, WhatIsPostedAsTheWorldGoesOrAfterIsDroppedAndReleased) {
    std::vector<std::string> journal;
    bool takenInTeardown = true;
    auto world = std::make_unique<lw::World>();
    lw::MainThreadPoster poster = world->poster();
    auto* w = world->createObject("W")->addComponent<Witness>();
    w->journal = &journal;
    w->postedOnDestroy = &takenInTeardown;
    world->step(kStep);

    // Posted but never drained: the world goes before its next frame.
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    EXPECT_TRUE(poster.post([held = std::move(held), &journal] { journal.push_back("never"); }));
    world.reset();

    EXPECT_FALSE(takenInTeardown);
    EXPECT_TRUE(watch.expired()) << "a callback dropped at teardown still holds what it captured";
    EXPECT_EQ(journal, (std::vector<std::string>{"witness.start", "witness.update"}));

    // After the world: dropped on the spot, captures released.
    auto late = std::make_shared<int>(8);
    std::weak_ptr<int> lateWatch = late;
    EXPECT_FALSE(poster.post([late = std::move(late)] {}));
    EXPECT_TRUE(lateWatch.expired());
    EXPECT_FALSE(lw::MainThreadPoster{}.post([] {}));
}

TEST(MainThreadQueue, AWorkerPostingThroughTheWorldsEndIsRefusedNotLeftHanging) {
    // A thread that keeps posting while the main thread runs a few frames and tears the
    // world down: its posts are taken until the world starts to go, then refused, and
    // nothing is touched by two threads at once (the sanitizer build checks that).
    for (int round = 0; round < 20; ++round) {
        auto world = std::make_unique<lw::World>();
        lw::MainThreadPoster poster = world->poster();
        std::atomic<bool> refused{false};
        std::atomic<int> taken{0};
        int ran = 0;  // main thread only
        // Bounded, so that a world that never refuses fails the test instead of hanging it.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::thread worker([&] {
            while (!refused.load() && std::chrono::steady_clock::now() < giveUp) {
                if (poster.post([&ran] { ++ran; })) taken.fetch_add(1);
                else refused = true;
                // Keeps posting to the end, but not so fast that the queue eats memory.
                if (taken.load() > 1000) std::this_thread::sleep_for(std::chrono::microseconds(20));
            }
        });
        while (taken.load() == 0) std::this_thread::yield();
        for (int i = 0; i < round % 4; ++i) world->step(kStep);
        int ranBeforeTeardown = ran;
        world.reset();
        worker.join();
        ASSERT_TRUE(refused.load()) << "posting went on being taken after the world was gone";
        EXPECT_EQ(ran, ranBeforeTeardown) << "a callback ran during teardown";
        EXPECT_LE(ran, taken.load());
        if (round % 4 > 0) {
            EXPECT_GT(ran, 0);
        }
    }
}
