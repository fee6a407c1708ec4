#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads/AdSettings.h"
#include "engine/ads/AdTypes.h"
#include "engine/core/FrameHold.h"
#include "engine/core/MainThreadPoster.h"
#include "engine/core/Service.h"

namespace lw {

class BannerView;
class FullScreenAd;
class InterstitialAd;
class RewardedAd;
class World;

// The game's mobile ad network ("Pubwave"), simulated: banners, interstitials and rewarded
// ads that load after a latency and answer from the network's own worker thread, as a real
// network's callbacks do. The worker touches nothing of the engine: it only posts through
// the world's main-thread queue, so every completion, reward and closed event runs on the
// main thread at the start of a frame (docs/frame.md) and the game needs no locks.
//
// The worker keeps the network's own clock, which the main thread moves on by each frame's
// real step. At the start of a frame in which an answer falls due the main thread waits for
// the worker to post it, so a run's answers land on the same frames every time.
//
// A full-screen ad on screen holds the world (FrameHold): the game stands still under the
// card until it closes. Headless, or when the card is set to close by itself, it closes
// after its configured length; in a window the viewer closes it (AdScreen).
class AdNetwork : public Service, public FrameHold {
public:
    explicit AdNetwork(World& world);
    ~AdNetwork() override;
    AdNetwork(const AdNetwork&) = delete;
    AdNetwork& operator=(const AdNetwork&) = delete;

    static AdNetwork* of(World& world);

    // ---- how it behaves ----
    // Read from settings.json (and this run's overrides) on first use.
    const AdSettings& settings() {
        readSettings();
        return settings_;
    }
    // Replaces the settings (tests); the run's overrides still apply on top.
    void configure(const AdSettings& s);
    // "key=value" lines for this run, over settings.json; each was checked by the caller
    // (AdSettings::setFromText), a bad one is logged and skipped.
    void setOverrides(std::vector<std::string> assignments);
    // Cards close by themselves after their length (always headless; a scripted window run,
    // whose script cannot reach the card, asks for it too).
    void setAutoClose(bool on) { autoClose_ = on; }
    bool autoClose() const { return autoClose_; }

    // ---- the operations the game uses ----
    void initialize(std::function<void()> onComplete);
    AdOrientation currentOrientation() const;
    // An anchored banner's size for the orientation; `width` in pixels or kFullWidth.
    AdSize anchoredAdaptiveBannerSize(AdOrientation orientation, int width) const;
    std::unique_ptr<BannerView> createBannerView(const std::string& unitId, AdSize size, AdPosition position);
    // `done` gets the ad, or null and the error; once per load, on the main thread.
    using InterstitialLoaded = std::function<void(std::unique_ptr<InterstitialAd>, const AdError*)>;
    using RewardedLoaded = std::function<void(std::unique_ptr<RewardedAd>, const AdError*)>;
    void loadInterstitial(const std::string& unitId, const AdRequest& request, InterstitialLoaded done);
    void loadRewarded(const std::string& unitId, const AdRequest& request, RewardedLoaded done);

    // ---- what is on the screen ----
    struct Card {
        bool rewarded = false;
        uint64_t ad = 0;
        std::string unitId;
        double length = 0.0;   // seconds to watch to the end
        double elapsed = 0.0;  // seconds it has been up
        int64_t before = 0;    // the frame that follows it (the counter stands under it)
        int heldFrames = 0;    // held frames it has been up, this one included
        bool watched() const { return elapsed >= length - 1e-9; }
    };
    const Card* card() const { return card_ ? &*card_ : nullptr; }
    // The viewer closes the card: a rewarded ad grants only when watched to the end.
    void closeCard();
    // How a viewer closed a card, for a recording: in the input of its `heldFrame`-th held
    // frame (1 for the first), with the reward or without.
    struct ViewerClose {
        int heldFrame = 0;
        bool earned = false;
    };
    // Told of each close by the viewer, as it happens.
    void setCloseListener(std::function<void(const ViewerClose&)> listener) { closeListener_ = std::move(listener); }
    // A replay's cards close where the recorded viewer closed them, whatever their length or
    // the auto-close says: each keyed by the frame that follows the card. A card without one
    // ends as the network would end it.
    void closeCardsAsRecorded(std::map<int64_t, ViewerClose> closes) { recordedCloses_ = std::move(closes); }
    // Banners that have an ad and show it, in the order they were created.
    std::vector<const BannerView*> shownBanners() const;
    int bannerViews() const { return static_cast<int>(banners_.size()); }
    // The screen the banners and cards are laid out on (AdScreen keeps it current).
    void setScreenSize(int width, int height);
    // Seconds on the network's clock: the real time of every frame, held ones included.
    double clock() const { return clock_; }
    // Loads, shows and starts still waiting for their answer.
    int pending() const;

    // ---- Service, FrameHold ----
    void onPhase(FramePhase phase) override;
    void onSceneLoaded() override;
    bool holding() const override { return card_.has_value(); }
    void heldFrame(float realStep) override;

private:
    friend class BannerView;
    friend class FullScreenAd;
    friend class InterstitialAd;
    friend class RewardedAd;

    // What the worker is handed: plain values only.
    enum class JobKind { Start, Banner, Interstitial, Rewarded, ShowFailed, ShowEnded };
    struct Job {
        uint64_t id = 0;        // the request, or the ad for the show jobs
        JobKind kind = JobKind::Start;
        double due = 0.0;       // on the network's clock
        uint64_t order = 0;     // submission order, for answers due together
        bool fill = true;
        std::string text;       // the error a failed load or show carries
        bool earned = false;
        bool rewardFirst = true;
        static Job make(uint64_t id, JobKind kind, double due, bool fill = true, std::string text = {}) {
            Job j;
            j.id = id;
            j.kind = kind;
            j.due = due;
            j.fill = fill;
            j.text = std::move(text);
            return j;
        }
    };
    // What comes back on the main thread.
    struct Answer {
        uint64_t id = 0;
        JobKind kind = JobKind::Start;
        bool ok = true;
        std::string text;
    };
    enum class Event { Loaded, Failed, Reward, Closed };

    void submit(Job job);
    void workerLoop();
    void sync();
    void deliver(const Answer& a, Event e);
    template <class Ad, class Done>
    void completeLoad(std::map<uint64_t, Done>& loads, const Answer& a);
    void readSettings();
    void loadBanner(BannerView& view, const AdRequest& request);
    void show(FullScreenAd& ad, const std::function<void(const AdReward&)>& reward);
    void forget(FullScreenAd& ad);
    void forget(BannerView& view);
    void endCard(bool earned);
    const ViewerClose* recordedClose() const;

    World& world_;
    MainThreadPoster poster_;
    AdSettings base_;
    AdSettings settings_;
    std::vector<std::string> overrides_;
    bool settingsRead_ = false;
    bool autoClose_;
    double clock_ = 0.0;
    int screenWidth_ = 1920;
    int screenHeight_ = 1080;
    uint64_t nextId_ = 1;
    uint64_t nextOrder_ = 1;

    // Main thread only.
    std::map<uint64_t, std::function<void()>> startCallbacks_;
    bool started_ = false;
    bool starting_ = false;
    std::map<uint64_t, InterstitialLoaded> interstitialLoads_;
    std::map<uint64_t, RewardedLoaded> rewardedLoads_;
    std::map<uint64_t, std::string> loadUnits_;
    std::map<uint64_t, BannerView*> banners_;
    std::map<uint64_t, FullScreenAd*> ads_;
    std::optional<Card> card_;
    std::function<void(const ViewerClose&)> closeListener_;
    std::map<int64_t, ViewerClose> recordedCloses_;

    // Shared with the worker, under mutex_.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::vector<Job> jobs_;  // waiting for their time
    double workerNow_ = 0.0;
    uint64_t tick_ = 0;
    uint64_t answered_ = 0;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace lw
