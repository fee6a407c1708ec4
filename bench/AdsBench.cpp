#include <benchmark/benchmark.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/ads/AdNetwork.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/core/World.h"

// One ad load answered in the next frame: the request to the network's worker, its answer
// through the main-thread queue, the frame that runs it. Against the same round trip done
// with a plain thread, mutex and condition variable (BM_PlainThreadRoundTrip).
static void BM_AdLoadAnsweredInTheNextFrame(benchmark::State& state) {
    lw::World w;
    auto& net = w.addService(std::make_unique<lw::AdNetwork>(w));
    lw::AdSettings s;
    s.latency = 0.0;
    net.configure(s);
    w.step(1.f / 60.f);
    int answered = 0;
    for (auto _ : state) {
        net.loadInterstitial("u", {}, [&](std::unique_ptr<lw::InterstitialAd> ad, const lw::AdError*) {
            answered += ad != nullptr;
        });
        w.step(1.f / 60.f);
    }
    if (answered != static_cast<int>(state.iterations())) state.SkipWithError("a load was not answered in its frame");
}
BENCHMARK(BM_AdLoadAnsweredInTheNextFrame);

// A frame of a world whose network has nothing waiting: what the network adds to every frame.
static void BM_FrameWithAnIdleAdNetwork(benchmark::State& state) {
    lw::World w;
    w.addService(std::make_unique<lw::AdNetwork>(w));
    for (auto _ : state) w.step(1.f / 60.f);
}
BENCHMARK(BM_FrameWithAnIdleAdNetwork);

static void BM_FrameWithoutAnAdNetwork(benchmark::State& state) {
    lw::World w;
    for (auto _ : state) w.step(1.f / 60.f);
}
BENCHMARK(BM_FrameWithoutAnAdNetwork);

// The plain libraries doing the same round trip: hand a job to a worker, wait for its
// answer, run the answer's callback, with a frame of an empty world around it.
static void BM_PlainThreadRoundTrip(benchmark::State& state) {
    lw::World w;
    std::mutex m;
    std::condition_variable wake, done;
    bool stop = false;
    int jobs = 0, answers = 0;
    std::vector<std::function<void()>> out;
    std::thread worker([&] {
        std::unique_lock lk(m);
        for (;;) {
            wake.wait(lk, [&] { return stop || jobs > answers; });
            if (stop) return;
            out.push_back([] {});
            ++answers;
            done.notify_all();
        }
    });
    int answered = 0;
    for (auto _ : state) {
        {
            std::unique_lock lk(m);
            ++jobs;
            wake.notify_one();
            done.wait(lk, [&] { return answers == jobs; });
            for (auto& f : out) f(), ++answered;
            out.clear();
        }
        w.step(1.f / 60.f);
    }
    {
        std::lock_guard lk(m);
        stop = true;
    }
    wake.notify_all();
    worker.join();
    benchmark::DoNotOptimize(answered);
}
BENCHMARK(BM_PlainThreadRoundTrip);
