/*
 * Runs simulated ad loads and shows as timed jobs. Calls on the main thread queue a Job with a due
 * time on clock_, a worker thread takes the due ones, and its answers come back through the poster
 * to deliver(), which runs the game's callbacks. While something is due, sync() blocks the main
 * thread until those answers are posted, so the frame they land on depends on clock_ and not on
 * thread timing. The job list and tick counters are shared under mutex_; the callback maps, the ad
 * and banner pointers and the card belong to the main thread.
 */
#include "engine/ads/AdNetwork.h"

#include <algorithm>
#include <cmath>

#include "engine/ads/BannerView.h"
#include "engine/ads/InterstitialAd.h"
#include "engine/ads/RewardedAd.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace lw {

AdNetwork::AdNetwork(World& world) : world_(world), poster_(world.poster()), autoClose_(world.headless()) {
    world_.addFrameHold(this);
    // Started last, when the mutex, the conditions and the counters the loop reads are all
    // initialised.
    worker_ = std::thread([this] { workerLoop(); });
}

AdNetwork::~AdNetwork() {
    {
        // Set under the mutex, so the worker cannot miss it between testing its wait condition and
        // going to sleep.
        std::lock_guard lk(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // The worker uses the members and the poster, so it has to be finished before any of them goes
    // away.
    worker_.join();
    world_.removeFrameHold(this);
    // Handles the game still holds stay safe to destroy.
    for (auto& [id, ad] : ads_) ad->network_ = nullptr;
    for (auto& [id, view] : banners_) view->network_ = nullptr;
}

AdNetwork* AdNetwork::of(World& world) { return world.service<AdNetwork>(); }

// ---- settings ---------------------------------------------------------------------------

void AdNetwork::readSettings() {
    // configure() sets this flag too, so settings given before the first use keep the file from
    // being read at all.
    if (settingsRead_) return;
    settingsRead_ = true;
    nlohmann::json section = world_.content().setting("ads", nullptr);
    if (!section.is_null()) {
        AdSettings s;
        std::string errors = s.setAll(section, "settings.json: ads");
        // A bad key is said and left at its default; the good ones hold.
        size_t from = 0;
        // One log line per message: "a\nb" logs "a" from 0 to 1, goes on at 2, logs "b", and stops
        // at 4, past the end.
        while (from < errors.size()) {
            size_t end = errors.find('\n', from);
            if (end == std::string::npos) end = errors.size();
            world_.log().error(errors.substr(from, end - from));
            from = end + 1;
        }
        // key() is valid only on an object's iterator, so a section of another type sets nothing
        // here and the defaults go on to configure().
        for (auto it = section.begin(); section.is_object() && it != section.end(); ++it)
            (void)base_.set(it.key(), it.value());
    }
    configure(base_);
}

void AdNetwork::configure(const AdSettings& s) {
    settingsRead_ = true;
    // base_ keeps the settings without the overrides, so setOverrides() can rebuild settings_ from
    // it and leave no trace of an earlier list.
    base_ = s;
    settings_ = s;
    for (const std::string& o : overrides_) {
        std::string err = settings_.setFromText(o);
        if (!err.empty()) world_.log().error("--ads: " + err);
    }
}

void AdNetwork::setOverrides(std::vector<std::string> assignments) {
    overrides_ = std::move(assignments);
    if (settingsRead_) configure(base_);
}

void AdNetwork::onSceneLoaded() { readSettings(); }

// ---- the worker -------------------------------------------------------------------------

void AdNetwork::submit(Job job) {
    // The worker is not woken here. Even a job due at once waits for the next sync(), so no
    // callback runs inside the call that submitted it.
    job.order = nextOrder_++;
    std::lock_guard lk(mutex_);
    jobs_.push_back(std::move(job));
}

int AdNetwork::pending() const {
    std::lock_guard lk(mutex_);
    return static_cast<int>(jobs_.size());
}

void AdNetwork::workerLoop() {
    std::unique_lock lk(mutex_);
    for (;;) {
        // Comparing the counters covers both a spurious wake-up and a notify that came before the
        // wait began.
        wake_.wait(lk, [this] { return stop_ || answered_ < tick_; });
        if (stop_) return;
        const uint64_t tick = tick_;
        const double now = workerNow_;
        std::vector<Job> due;
        std::erase_if(jobs_, [&](Job& j) {
            // The same tolerance as in sync(), so what counts as due there is taken here. A clock
            // that has summed to 0.9999999999 still takes a job due at 1.0.
            if (j.due > now + 1e-9) return false;
            due.push_back(std::move(j));
            return true;
        });
        lk.unlock();
        // Order numbers are unique, so the result is fully determined: jobs due at 2.0 (order 5),
        // 1.5 (order 7) and 2.0 (order 3) are answered as 7, 3, 5.
        std::sort(due.begin(), due.end(),
                  [](const Job& a, const Job& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
        // Only plain values cross over; the answer is read on the main thread.
        auto send = [this](Answer a, Event e) { poster_.post([this, a = std::move(a), e] { deliver(a, e); }); };
        for (const Job& j : due) {
            Answer a{j.id, j.kind, j.fill, j.fill ? std::string() : j.text};
            switch (j.kind) {
                case JobKind::Start:
                case JobKind::Banner:
                case JobKind::Interstitial:
                case JobKind::Rewarded: send(a, a.ok ? Event::Loaded : Event::Failed); break;
                case JobKind::ShowFailed: send(Answer{j.id, j.kind, false, j.text}, Event::Failed); break;
                case JobKind::ShowEnded:
                    // Reward and Closed are separate posts, and their order in the queue is the
                    // order the game sees. A show that earned nothing posts Closed alone.
                    if (j.earned && j.rewardFirst) send(a, Event::Reward);
                    send(a, Event::Closed);
                    if (j.earned && !j.rewardFirst) send(a, Event::Reward);
                    break;
            }
        }
        lk.lock();
        // Raised only after every post is made, so when sync() returns the answers are already in
        // the main thread's queue.
        answered_ = tick;
        done_.notify_all();
    }
}

// At the start of a frame: the worker answers everything due by now, and the answers are in
// the queue before the frame runs it.
void AdNetwork::sync() {
    std::unique_lock lk(mutex_);
    workerNow_ = clock_;
    const bool anyDue = std::any_of(jobs_.begin(), jobs_.end(), [this](const Job& j) { return j.due <= clock_ + 1e-9; });
    if (!anyDue) return;
    // One tick is one round trip: tick_ goes from 4 to 5, the worker sees answered_ at 4, does its
    // work and sets it to 5, which ends the wait below. The wait releases the mutex, without which
    // the worker could not start.
    ++tick_;
    wake_.notify_one();
    done_.wait(lk, [this] { return answered_ == tick_; });
}

void AdNetwork::onPhase(FramePhase phase) {
    if (phase != FramePhase::Input) return;
    // On a held frame heldFrame() adds the step instead; adding it here as well would count that
    // time twice.
    if (!world_.frameHeld()) clock_ += world_.time().realDeltaTime();
    sync();
    if (!card_ || !world_.frameHeld()) return;
    ++card_->heldFrames;
    // Where the recorded viewer pressed the X: before this held frame's step, as a press is.
    if (const ViewerClose* c = recordedClose(); c && c->heldFrame == card_->heldFrames) {
        // Copied because c points into recordedCloses_, and the listener is outside code that
        // could replace that map.
        const ViewerClose close = *c;
        if (closeListener_) closeListener_(close);
        endCard(close.earned);
    }
}

const AdNetwork::ViewerClose* AdNetwork::recordedClose() const {
    if (!card_) return nullptr;
    auto it = recordedCloses_.find(card_->before);
    return it == recordedCloses_.end() ? nullptr : &it->second;
}

// ---- on the main thread -----------------------------------------------------------------

// A load's answer to its caller: the ad, which the network tracks while it lives, or the
// error; the request is done either way.
template <class Ad, class Done>
void AdNetwork::completeLoad(std::map<uint64_t, Done>& loads, const Answer& a) {
    auto it = loads.find(a.id);
    if (it == loads.end()) return;
    // Taken out of the map before it is called, so the callback can start another load, which
    // inserts into this same map.
    Done done = std::move(it->second);
    loads.erase(it);
    if (!a.ok) {
        // A local: the pointer handed to the callback is good only during the call.
        AdError err{a.text};
        if (done) done(nullptr, &err);
        return;
    }
    std::unique_ptr<Ad> ad(new Ad(*this, a.id));
    // Registered before the callback runs, so the ad can be shown from inside it. With no
    // callback, the unique_ptr destroys the ad on return.
    ads_[a.id] = ad.get();
    if (done) done(std::move(ad), nullptr);
}

void AdNetwork::deliver(const Answer& a, Event e) {
    switch (a.kind) {
        case JobKind::Start: {
            auto it = startCallbacks_.find(a.id);
            if (it == startCallbacks_.end()) return;
            std::function<void()> cb = std::move(it->second);
            startCallbacks_.erase(it);
            started_ = true;
            if (cb) cb();
            return;
        }
        case JobKind::Banner: {
            auto it = banners_.find(a.id);
            // loadBanner() cleared loaded_, so a failed load leaves it false. A view that has been
            // forgotten is not found and its answer is dropped.
            if (it != banners_.end() && a.ok) it->second->loaded_ = true;
            return;
        }
        case JobKind::Interstitial: completeLoad<InterstitialAd>(interstitialLoads_, a); return;
        case JobKind::Rewarded: completeLoad<RewardedAd>(rewardedLoads_, a); return;
        case JobKind::ShowFailed:
        case JobKind::ShowEnded: {
            // Looked up anew for each event, since the handler of a show's first event may have
            // destroyed the ad before the second arrives.
            auto it = ads_.find(a.id);
            if (it == ads_.end()) return;  // destroyed meanwhile: nobody to tell
            FullScreenAd* ad = it->second;
            // Copies: a handler may destroy the ad that is calling it.
            if (e == Event::Failed) {
                auto cb = ad->onAdFullScreenContentFailed;
                if (cb) cb(AdError{a.text});
            } else if (e == Event::Closed) {
                auto cb = ad->onAdFullScreenContentClosed;
                if (cb) cb();
            } else if (e == Event::Reward) {
                if (auto* r = dynamic_cast<RewardedAd*>(ad)) {
                    auto cb = r->reward_;
                    if (cb) cb(AdReward{});
                }
            }
            return;
        }
    }
}

void AdNetwork::initialize(std::function<void()> onComplete) {
    readSettings();
    const uint64_t id = nextId_++;
    startCallbacks_[id] = std::move(onComplete);
    // The latency applies until a start has been delivered. With a latency of 0.5 at clock 2.0 the
    // answer is due at 2.5, and after that a start is due at once.
    submit(Job::make(id, JobKind::Start, clock_ + (started_ ? 0.0 : settings_.latency)));
}

AdOrientation AdNetwork::currentOrientation() const {
    return screenWidth_ >= screenHeight_ ? AdOrientation::Landscape : AdOrientation::Portrait;
}

void AdNetwork::setScreenSize(int width, int height) {
    // An empty size keeps the last good one. The banner size clamps to the range 1 to
    // screenWidth_, which needs a width of at least 1.
    if (width > 0 && height > 0) {
        screenWidth_ = width;
        screenHeight_ = height;
    }
}

// Anchored adaptive: the full width (or the width asked for), and a height that grows with
// the screen, a little flatter lying down, never under 50 or over 150 pixels.
AdSize AdNetwork::anchoredAdaptiveBannerSize(AdOrientation orientation, int width) const {
    const int w = width == AdSize::kFullWidth ? screenWidth_ : std::clamp(width, 1, screenWidth_);
    const double shortSide = std::min(screenWidth_, screenHeight_);
    const double share = orientation == AdOrientation::Landscape ? 0.1 : 0.08;
    // On 1920x1080 landscape this gives 1080 * 0.1 = 108, and on 1080x1920 portrait 86.4, rounded
    // to 86. A short side of 400 in landscape gives 40, raised to 50.
    const int h = std::clamp(static_cast<int>(std::lround(shortSide * share)), 50, 150);
    return {w, h};
}

std::unique_ptr<BannerView> AdNetwork::createBannerView(const std::string& unitId, AdSize size, AdPosition position) {
    readSettings();
    if (size.width == AdSize::kFullWidth) size.width = screenWidth_;
    std::unique_ptr<BannerView> view(new BannerView(*this, nextId_++, unitId, size, position));
    banners_[view->id()] = view.get();
    return view;
}

void AdNetwork::loadBanner(BannerView& view, const AdRequest&) {
    readSettings();
    view.loaded_ = false;
    submit(Job::make(view.id(), JobKind::Banner, clock_ + settings_.latency, settings_.fill, settings_.loadError));
}

void AdNetwork::loadInterstitial(const std::string& unitId, const AdRequest&, InterstitialLoaded done) {
    readSettings();
    // The request's id becomes the ad's id in completeLoad(), which is how show() finds the unit
    // stored here.
    const uint64_t id = nextId_++;
    interstitialLoads_[id] = std::move(done);
    loadUnits_[id] = unitId;
    submit(Job::make(id, JobKind::Interstitial, clock_ + settings_.latency, settings_.fill, settings_.loadError));
}

void AdNetwork::loadRewarded(const std::string& unitId, const AdRequest&, RewardedLoaded done) {
    readSettings();
    const uint64_t id = nextId_++;
    rewardedLoads_[id] = std::move(done);
    loadUnits_[id] = unitId;
    submit(Job::make(id, JobKind::Rewarded, clock_ + settings_.latency, settings_.fill, settings_.loadError));
}

void AdNetwork::show(FullScreenAd& ad, const std::function<void(const AdReward&)>&) {
    if (!ad.canShowAd() || card_) {
        submit(Job::make(ad.id(), JobKind::ShowFailed, clock_, false,
                card_ ? "Another ad is on the screen." : "The ad has already been shown."));
        return;
    }
    // Set before the simulated failure is tested, so a show that fails this way uses up the ad
    // too.
    ad.shown_ = true;
    if (settings_.showFailure) {
        submit(Job::make(ad.id(), JobKind::ShowFailed, clock_, false, settings_.showError));
        return;
    }
    Card c;
    c.rewarded = dynamic_cast<RewardedAd*>(&ad) != nullptr;
    c.ad = ad.id();
    auto unit = loadUnits_.find(ad.id());
    if (unit != loadUnits_.end()) c.unitId = unit->second;
    c.length = c.rewarded ? settings_.rewardedSeconds : settings_.interstitialSeconds;
    // The key recordedClose() looks up: a card shown in frame 120 is filed under 121.
    c.before = world_.time().frameCount() + 1;
    // From here holding() is true. No job exists for the show until endCard() submits one.
    card_ = c;
}

void AdNetwork::heldFrame(float realStep) {
    const double step = std::clamp(static_cast<double>(realStep), 0.0, static_cast<double>(Time::kMaxStep));
    clock_ += step;
    if (!card_) return;
    card_->elapsed += step;
    // With a recorded close, onPhase() ends the card at the recorded held frame, so its length
    // must not end it earlier.
    if (!autoClose_ || recordedClose()) return;
    // A viewer who does not wait for the reward closes the card half-way.
    if (card_->rewarded && settings_.rewardWithheld) {
        // A 10 second ad closes at 5 seconds, without the reward.
        if (card_->elapsed >= card_->length * 0.5 - 1e-9) endCard(false);
    } else if (card_->watched()) {
        endCard(card_->rewarded);
    }
}

void AdNetwork::closeCard() {
    if (!card_) return;
    const bool earned = card_->rewarded && card_->watched() && !settings_.rewardWithheld;
    // Told before endCard(), which clears the card that heldFrames is read from.
    if (closeListener_) closeListener_({card_->heldFrames, earned});
    endCard(earned);
}

void AdNetwork::endCard(bool earned) {
    // Needs a card on screen. Its ad id is read before the reset, and the job is due now, so the
    // next sync() has it answered.
    Job j = Job::make(card_->ad, JobKind::ShowEnded, clock_);
    j.earned = earned;
    j.rewardFirst = settings_.rewardBeforeClose;
    card_.reset();
    submit(std::move(j));
}

std::vector<const BannerView*> AdNetwork::shownBanners() const {
    std::vector<const BannerView*> out;
    // The map is sorted by id and ids only grow, which gives the order of creation.
    for (auto& [id, view] : banners_)
        if (view->loaded()) out.push_back(view);
    return out;
}

void AdNetwork::forget(FullScreenAd& ad) {
    // Jobs already queued for the ad stay in the list; deliver() finds no entry for them and drops
    // them.
    ads_.erase(ad.id());
    loadUnits_.erase(ad.id());
}

void AdNetwork::forget(BannerView& view) { banners_.erase(view.id()); }

}  // namespace lw
