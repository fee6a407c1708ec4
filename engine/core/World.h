#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/ContentLibrary.h"
#include "engine/core/DelayedCalls.h"
#include "engine/core/FrameHold.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadPoster.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Service.h"
#include "engine/core/Time.h"

namespace lw {

class Template;

struct WorldConfig {
    std::string prefsPath;   // empty: preferences kept in memory only (tests)
    std::string dataFolder;  // where the game writes what it keeps (screenshots); empty: nowhere
    uint32_t seed = 5489u;
    bool headless = true;
    bool mobile = false;                // start with the touch controls
    std::shared_ptr<LogSink> logSink;   // attached before anything is read
};

// The running game: every scene object, the clocks, the log, preferences, random numbers,
// the scene manager, the content and the engine services, and the frame loop that drives
// them all in a fixed order.
class World {
public:
    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Time& time() { return time_; }
    Log& log() { return log_; }
    Prefs& prefs() { return prefs_; }
    Random& random() { return random_; }
    ContentLibrary& content() { return content_; }
    SceneManager& scenes() { return scenes_; }
    RoutineScheduler& routines() { return routines_; }
    DelayedCalls& delayedCalls() { return delayed_; }
    const WorldConfig& config() const { return config_; }
    const std::string& dataFolder() const { return config_.dataFolder; }
    bool headless() const { return config_.headless; }

    // Engine services, one per type, stepped in the order they were added.
    template <class S>
    S& addService(std::unique_ptr<S> s) {
        S& ref = *s;
        servicesByType_[typeid(S)] = s.get();
        services_.push_back(std::move(s));
        return ref;
    }
    template <class S>
    S* service() const {
        auto it = servicesByType_.find(typeid(S));
        return it == servicesByType_.end() ? nullptr : static_cast<S*>(it->second);
    }

    // Objects.
    SceneObject* createObject(const std::string& name, SceneObject* parent = nullptr);
    // A template's whole tree at a pose (world space), optionally under a parent. Its
    // components are created and enabled before this returns; they start next frame.
    SceneObject* instantiate(const Template& t, Vec3 position, Quat rotation, SceneObject* parent = nullptr);
    SceneObject* instantiate(const Template& t, SceneObject* parent = nullptr);
    // At the end of this frame, or `delay` seconds of game time from now; children too.
    void destroy(SceneObject* o, float delay = 0.f);
    void destroy(Component* c);
    void destroyImmediate(SceneObject* o);
    // The object's root survives scene loads from now on.
    void keepAcrossLoads(SceneObject* o);

    // Look-ups (active objects only, in creation order).
    template <class T>
    T* findFirst() const {
        for (auto& o : objects_)
            if (o->activeInHierarchy() && !o->destroying())
                if (T* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> findAll() const {
        std::vector<T*> out;
        for (auto& o : objects_)
            if (o->activeInHierarchy() && !o->destroying())
                for (T* t : o->getComponents<T>()) out.push_back(t);
        return out;
    }
    SceneObject* findWithTag(const std::string& tag) const;
    std::vector<SceneObject*> findAllWithTag(const std::string& tag) const;
    // An active object by name, or by path "Root/Child".
    SceneObject* findActive(const std::string& nameOrPath) const;
    // Any object, active or not, by path from a root ("Canvas/Menu/Play").
    SceneObject* findByPath(const std::string& path) const;
    const std::vector<std::unique_ptr<SceneObject>>& objects() const { return objects_; }
    std::vector<SceneObject*> roots() const;

    // Loads the first scene (build index or name) right away, as the program starts.
    bool loadFirstScene(const std::string& nameOrPath);
    bool loadFirstScene(int buildIndex);

    // One frame of `realStep` seconds, in this order:
    //  1. the frame's input: services' Input phase, the frame-start hooks, then the input
    //     state moves on (keys that went down or up this frame);
    //  2. callbacks posted from other threads (post), in posting order;
    //  3. before-first-frame hooks of components created or enabled since the last frame;
    //  4. the Actions phase, then every active component's per-frame hook, in creation
    //     order, then the after-update hooks;
    //  5. the Physics, UiEvents, Navigation and Animation phases;
    //  6. routines whose wait is over, then delayed calls that are due;
    //  7. the Presentation phase (audio, particles, drawing);
    //  8. end of frame: destroyed objects go, a requested scene switch happens, the
    //     EndOfFrame phase.
    void step(float realStep);

    // Full-screen takeovers (an ad card, the pause card) that stop the world under them; see
    // FrameHold. Any one holding holds the frame, and each of those gets its held step, in
    // the order they were added. `frameHeld` is true during a held frame's phases.
    void addFrameHold(FrameHold* hold);
    void removeFrameHold(FrameHold* hold);
    bool holdsFrame(const FrameHold* hold) const;
    // Some hold is holding: the next step is a held frame.
    bool held() const;
    bool frameHeld() const { return inHeldFrame_; }
    // The next step is held by a hold that does not count frames (an ad card), or this held
    // frame is: the frame counter stands, and the input script waits.
    bool nextFrameUncounted() const;
    bool frameUncounted() const { return inHeldFrame_ && !heldCounted_; }
    // In a held frame, and one of the holds holding it stops the sound (FrameHold::pausesSound).
    bool soundHeld() const { return soundHeld_; }

    // The one entry into the engine that is safe from any thread: `fn` runs on the main
    // thread in the next frame, at step 2 above, so what it changes is seen by the whole
    // of that frame and the objects it creates start in it. Posts from one thread run in
    // their posting order; a callback posted while the queue is being drained (by another
    // callback or another thread) runs in the next frame. Once the world is being torn
    // down posts are dropped (false), as are callbacks still waiting. Nothing else of the
    // engine is thread-safe: a worker thread touches no scene object, reference, service
    // or registry, and hands everything over through a callback.
    bool post(MainThreadQueue::Callback fn) { return mainThreadQueue_->post(std::move(fn)); }
    // The same entry for a thread that may outlive the world (the ad network's): posting
    // through the poster is safe at any time and dropped once the world is going or gone.
    MainThreadPoster poster() const { return MainThreadPoster(mainThreadQueue_); }
    // Frame hooks for drivers outside the engine (the input script, a test): run at the
    // start of each frame, after the devices and before any component.
    void addFrameStartHook(std::function<void()> hook) { frameStartHooks_.push_back(std::move(hook)); }
    // After components' per-frame hooks and before physics.
    void addAfterUpdateHook(std::function<void()> hook) { afterUpdateHooks_.push_back(std::move(hook)); }

    // The input script's `screenshot`: the renderer writes these at the end of the frame.
    void requestScreenshot(const std::string& path) { screenshotRequests_.push_back(path); }
    std::vector<std::string> takeScreenshotRequests() { return std::exchange(screenshotRequests_, {}); }
    // The input script's `loadshots`: the renderer writes each loading frame of the next scene
    // switch as `prefix`1.png, `prefix`2.png, ... (a script cannot take a screenshot in them).
    void requestLoadShots(const std::string& prefix) { loadShotsRequest_ = prefix; }
    std::string takeLoadShotsRequest() { return std::exchange(loadShotsRequest_, {}); }

    // Per-phase timing of the frame, for benchmarks and a frame-time overlay: seconds spent
    // in each engine phase, summed over the frames since profiling was switched on.
    void setProfiling(bool on);
    double phaseSeconds(FramePhase p) const { return phaseSeconds_[static_cast<size_t>(p)]; }

    // The application's focus, told to every service and active component. A scene that
    // starts while the application has it hears it too, as a focus gained before its first
    // frame, so components that set things up on focus (the desktop cursor) need not wait
    // for the window to lose and regain it.
    void setFocus(bool hasFocus);
    bool hasFocus() const { return hasFocus_; }
    // The platform's application life cycle (a phone's activity paused, resumed, ended):
    // suspend tells the services (the sound stops) and takes the focus; resume brings both
    // back without counting the time away; terminate saves the preferences and quits, since
    // the process may be gone before the loop runs again.
    void suspend();
    void resume();
    void terminate();
    bool suspended() const { return suspended_; }
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Used by SceneObject and Blueprint.
    SceneObject* createBuildingObject(const std::string& name, SceneObject* parent);
    void awaken(const std::vector<SceneObject*>& roots);
    void componentAttached(Component& c);
    void activationChanged(SceneObject& root, bool nowActive);
    void componentEnabledChanged(Component& c);

private:
    void switchScene(const SceneAsset& s);
    void destroyNow(SceneObject* o);
    void destroyComponentNow(Component* c);
    void runCreateAndEnable(SceneObject& o);
    void runDisable(SceneObject& o);
    void startPending();
    void tellSceneStartFocus();
    void updateComponents();
    void endOfFrame();
    void phase(FramePhase p);

    WorldConfig config_;
    Time time_;
    Log log_;
    Prefs prefs_;
    Random random_;
    ContentLibrary content_;
    SceneManager scenes_;
    RoutineScheduler routines_;
    DelayedCalls delayed_;

    // Shared with the posters that other threads hold, which may outlive the world.
    std::shared_ptr<MainThreadQueue> mainThreadQueue_ = std::make_shared<MainThreadQueue>();
    std::vector<std::unique_ptr<Service>> services_;
    std::unordered_map<std::type_index, Service*> servicesByType_;
    std::vector<std::function<void()>> frameStartHooks_;
    std::vector<std::function<void()>> afterUpdateHooks_;

    std::vector<std::unique_ptr<SceneObject>> objects_;  // creation order
    std::vector<Component*> updateList_;                 // creation order, null = gone
    std::vector<Ref<Component>> startList_;
    std::vector<Ref<SceneObject>> destroyAtEnd_;
    struct TimedDestroy {
        Ref<SceneObject> object;
        double due;
    };
    std::vector<TimedDestroy> timedDestroy_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;
    std::vector<Ref<Component>> componentGraveyardPending_;
    bool needsCompaction_ = false;
    std::vector<std::string> screenshotRequests_;
    std::string loadShotsRequest_;
    bool profiling_ = false;
    std::array<double, kFramePhaseCount> phaseSeconds_{};
    bool suspended_ = false;
    bool heldCounted_ = false;
    bool hasFocus_ = false;  // no focus until the platform says so (headless never does)
    std::vector<Ref<SceneObject>> sceneStartFocus_;  // roots of a scene that started in focus
    bool quitRequested_ = false;
    bool inTeardown_ = false;
    std::vector<FrameHold*> holds_;
    bool soundHeld_ = false;
    bool inHeldFrame_ = false;
};

}  // namespace lw
