/*
 * Runs the game frame by frame and takes objects and components through creation, enabling, start,
 * update, disabling and destruction. step drives the service phases and component hooks in a fixed
 * order, and endOfFrame carries out the destroys and the scene switch queued meanwhile. Flags on a
 * component (created_, enabledHook_, started_, destroyed_) record which hooks have run; they are
 * set before the hook is called, so a hook that re-enters the world does not run it twice. Because
 * hooks may change the hierarchy, walks such as awaken and setFocus copy their targets into Refs
 * and check them again.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <chrono>

#include "engine/core/Component.h"
#include "engine/core/SceneAsset.h"
#include "engine/core/Template.h"

namespace lw {

namespace {

// Lists an object before its children, depth first, so a walk over the result meets a parent ahead
// of what hangs from it. activationChanged depends on that order.
void collectSubtree(SceneObject* o, std::vector<SceneObject*>& out) {
    out.push_back(o);
    for (auto* c : o->children()) collectSubtree(c, out);
}

}  // namespace

// Members are built in declaration order, so config_ is ready when the comma expression for prefs_
// reads it. That expression attaches the log sink before it yields the path, so the sink also
// hears what the preferences log while being constructed.
World::World(WorldConfig config)
    : config_(std::move(config)),
      log_(&time_),
      prefs_((config_.logSink ? log_.addSink(config_.logSink) : void(), config_.prefsPath), &log_),
      random_(config_.seed),
      scenes_(content_, log_),
      routines_(time_),
      delayed_(time_, log_) {}

World::~World() {
    // First, so that nothing posted from here on (by a component going, or by a service's
    // thread before the service joins it) waits on a world that will not step again.
    mainThreadQueue_->close();
    inTeardown_ = true;
    // roots() returns a copy, so destroyNow may detach trees during the loop. Components get their
    // last hooks here, while the services still exist.
    for (auto* r : roots()) destroyNow(r);
    objects_.clear();
    componentGraveyard_.clear();
    // Services go in the reverse order of their creation: later ones may lean on earlier.
    // A service going away must not be found by the ones still tearing down after it.
    while (!services_.empty()) {
        Service* last = services_.back().get();
        std::erase_if(servicesByType_, [last](const auto& kv) { return kv.second == last; });
        services_.pop_back();
    }
}

SceneObject* World::createObject(const std::string& name, SceneObject* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, name));
    SceneObject* o = objects_.back().get();
    if (parent) o->setParent(parent, false);
    return o;
}

// Links the parent by hand and sets building_, which makes componentAttached,
// componentEnabledChanged and activationChanged hold back the hooks. The tree stays silent until
// awaken clears the flag.
SceneObject* World::createBuildingObject(const std::string& name, SceneObject* parent) {
    objects_.push_back(std::make_unique<SceneObject>(*this, name));
    SceneObject* o = objects_.back().get();
    o->building_ = true;
    if (parent) {
        o->parent_ = parent;
        parent->children_.push_back(o);
    }
    return o;
}

SceneObject* World::instantiate(const Template& t, Vec3 position, Quat rotation, SceneObject* parent) {
    if (!t.blueprint()) return nullptr;
    std::vector<SceneObject*> roots;
    t.blueprint()->build(*this, parent, roots);
    SceneObject* root = roots.front();
    // The pose is set before awaken, so create and enable hooks find the object in its place. The
    // blueprint must have produced a root, since front() on an empty list is undefined.
    root->transform().setPosition(position);
    root->transform().setRotation(rotation);
    awaken(roots);
    return root;
}

SceneObject* World::instantiate(const Template& t, SceneObject* parent) {
    if (!t.blueprint()) return nullptr;
    std::vector<SceneObject*> roots;
    t.blueprint()->build(*this, parent, roots);
    awaken(roots);
    return roots.front();
}

void World::awaken(const std::vector<SceneObject*>& roots) {
    std::vector<SceneObject*> all;
    for (auto* r : roots) collectSubtree(r, all);
    // The flag comes off the whole tree before the first hook runs, so a component that a hook
    // adds to a later object is not taken for one still being built.
    for (auto* o : all) o->building_ = false;
    for (auto* r : roots) r->refreshActive(r->parent() ? r->parent()->activeInHierarchy() : true);
    std::vector<Ref<SceneObject>> refs(all.begin(), all.end());
    for (auto& ref : refs) {
        SceneObject* o = ref.get();
        if (o && o->activeInHierarchy() && !o->destroying()) runCreateAndEnable(*o);
    }
}

void World::componentAttached(Component& c) {
    // The slot is the component's index in updateList_, which lets removal null the entry without
    // a search. Components of building or inactive objects are listed too; updateComponents checks
    // their state each frame.
    if (c.wantsUpdate_) {
        c.updateSlot_ = static_cast<int>(updateList_.size());
        updateList_.push_back(&c);
    }
    SceneObject& o = c.object();
    if (o.building_ || !o.activeInHierarchy() || o.destroying()) return;
    c.created_ = true;
    c.onCreate();
    // onCreate may have disabled or destroyed the component, deactivated its object, or already
    // led to onEnable through componentEnabledChanged, so the conditions are looked at afresh.
    if (c.alive() && c.enabled_ && !c.enabledHook_ && o.activeInHierarchy() && !o.destroying()) {
        c.enabledHook_ = true;
        c.onEnable();
    }
    // A disabled component is queued as well: startPending drops it, and componentEnabledChanged
    // queues it again once it is enabled. Double entries do no harm, as started_ stops a second
    // onStart.
    if (c.alive() && !c.started_) startList_.push_back(&c);
}

// Gives a newly active object's components onCreate if they never had it, then onEnable. A
// component added by one of these hooks is left to componentAttached, which runs its hooks itself.
void World::runCreateAndEnable(SceneObject& o) {
    // Hooks may add components; walk by index over what is there now.
    size_t n = o.components_.size();
    std::vector<Ref<Component>> comps;
    comps.reserve(n);
    for (size_t i = 0; i < n; ++i) comps.emplace_back(o.components_[i].get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (!c || !o.activeInHierarchy() || o.destroying()) continue;
        if (!c->created_) {
            c->created_ = true;
            c->onCreate();
        }
        if (!ref || !o.activeInHierarchy() || o.destroying()) continue;
        if (c->enabled_ && !c->enabledHook_) {
            c->enabledHook_ = true;
            c->onEnable();
        }
        if (ref && !c->started_) startList_.push_back(c);
    }
}

// enabledHook_ keeps the two hooks in pairs: a component that has not had onEnable gets no
// onDisable.
void World::runDisable(SceneObject& o) {
    std::vector<Ref<Component>> comps;
    for (auto& c : o.components_) comps.emplace_back(c.get());
    for (auto& ref : comps) {
        Component* c = ref.get();
        if (c && c->enabledHook_) {
            c->enabledHook_ = false;
            c->onDisable();
        }
    }
}

// Works out each state from the parent's current one, top down, so a hook that flips something
// midway is respected. If the root goes inactive and a child was already switched off itself, the
// child's state is false before and after, and its components hear nothing.
void World::activationChanged(SceneObject& root, bool nowActive) {
    std::vector<SceneObject*> all;
    collectSubtree(&root, all);
    std::vector<Ref<SceneObject>> refs(all.begin(), all.end());
    for (auto& ref : refs) {
        SceneObject* o = ref.get();
        if (!o) continue;
        bool parentActive = o->parent() ? o->parent()->activeInHierarchy() : true;
        bool now = parentActive && o->activeSelf();
        if (now == o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = now;
        if (o->building_) continue;
        if (now) runCreateAndEnable(*o);
        else runDisable(*o);
    }
    (void)nowActive;
}

// Enabling a component under an inactive object runs nothing here; runCreateAndEnable picks it up
// when the object becomes active.
void World::componentEnabledChanged(Component& c) {
    SceneObject& o = c.object();
    if (o.building_ || c.destroyed_) return;
    bool shouldRun = c.enabled_ && o.activeInHierarchy() && !o.destroying();
    if (shouldRun && !c.enabledHook_) {
        if (!c.created_) {
            c.created_ = true;
            c.onCreate();
        }
        c.enabledHook_ = true;
        c.onEnable();
        if (!c.started_) startList_.push_back(&c);
    } else if (!shouldRun && c.enabledHook_) {
        c.enabledHook_ = false;
        c.onDisable();
    }
}

void World::destroy(SceneObject* o, float delay) {
    if (!o || !o->alive()) return;
    // A delayed destroy marks nothing, so the object is found and updated as usual until then. At
    // game time 10 a delay of 2.5 falls due at 12.5.
    if (delay > 0.f) {
        timedDestroy_.push_back({o, time_.time() + delay});
        return;
    }
    if (o->destroying_) return;
    std::vector<SceneObject*> all;
    // The whole tree is marked now, so look-ups and updates skip it for the rest of the frame,
    // while its disable and destroy hooks wait for endOfFrame.
    collectSubtree(o, all);
    for (auto* x : all) x->destroying_ = true;
    destroyAtEnd_.push_back(o);
}

// The component is not marked and keeps updating until the end of the frame. Two calls queue it
// twice; the second entry then finds it no longer alive and does nothing.
void World::destroy(Component* c) {
    if (!c || !c->alive() || c->destroyed_) return;
    componentGraveyardPending_.push_back(c);
}

void World::destroyImmediate(SceneObject* o) {
    if (o && o->alive()) destroyNow(o);
}

// Goes over the tree in separate passes: onDisable, then onDestroy, then the release of handles.
// Handles outlast the hooks, so components of the tree can still reach one another through Refs.
// The memory stays in objects_ until endOfFrame compacts it, which keeps raw pointers valid up to
// there.
void World::destroyNow(SceneObject* o) {
    if (!o || !o->alive()) return;
    std::vector<SceneObject*> all;
    collectSubtree(o, all);
    for (auto* x : all) x->destroying_ = true;
    // Detach first so hooks that walk the hierarchy no longer see the tree.
    if (SceneObject* p = o->parent_) {
        std::erase(p->children_, o);
        o->parent_ = nullptr;
    }
    for (auto* x : all) {
        if (!x->activeInHierarchy_) continue;
        for (auto& c : x->components_)
            if (c->enabledHook_ && c->alive()) {
                c->enabledHook_ = false;
                c->onDisable();
            }
    }
    for (auto* x : all)
        for (auto& c : x->components_)
            if (c->created_ && c->alive() && !c->destroyed_) {
                c->destroyed_ = true;
                c->onDestroy();
            }
    for (auto* x : all) {
        for (auto& c : x->components_) {
            c->destroyed_ = true;
            routines_.stopAll(c.get());
            delayed_.cancelAll(*c);
            // The entry is nulled rather than erased, since updateComponents may be walking the
            // list and other components remember their index: with slot 3 of 6 gone, slots 4 and 5
            // still match.
            if (c->updateSlot_ >= 0) updateList_[static_cast<size_t>(c->updateSlot_)] = nullptr;
            c->updateSlot_ = -1;
            c->releaseHandle();
        }
        x->releaseHandle();
    }
    needsCompaction_ = true;
}

void World::destroyComponentNow(Component* c) {
    if (!c || !c->alive()) return;
    if (c->enabledHook_) {
        c->enabledHook_ = false;
        c->onDisable();
    }
    if (c->created_ && !c->destroyed_) {
        c->destroyed_ = true;
        c->onDestroy();
    }
    c->destroyed_ = true;
    routines_.stopAll(c);
    delayed_.cancelAll(*c);
    if (c->updateSlot_ >= 0) updateList_[static_cast<size_t>(c->updateSlot_)] = nullptr;
    c->updateSlot_ = -1;
    c->releaseHandle();
    auto& comps = c->object_->components_;
    for (auto it = comps.begin(); it != comps.end(); ++it)
        if (it->get() == c) {
            // Ownership moves to the graveyard, so the component leaves its object's list now but
            // its memory lasts until endOfFrame finishes.
            componentGraveyard_.push_back(std::move(*it));
            comps.erase(it);
            break;
        }
}

void World::keepAcrossLoads(SceneObject* o) {
    if (!o) return;
    // The mark goes on the root because switchScene decides about whole trees by their root.
    o->root()->persistent_ = true;
}

SceneObject* World::findWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (o->activeInHierarchy() && !o->destroying() && o->tag() == tag) return o.get();
    return nullptr;
}

std::vector<SceneObject*> World::findAllWithTag(const std::string& tag) const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (o->activeInHierarchy() && !o->destroying() && o->tag() == tag) out.push_back(o.get());
    return out;
}

SceneObject* World::findActive(const std::string& nameOrPath) const {
    if (nameOrPath.find('/') != std::string::npos) {
        SceneObject* o = findByPath(nameOrPath);
        return o && o->activeInHierarchy() && !o->destroying() ? o : nullptr;
    }
    for (auto& o : objects_)
        if (o->activeInHierarchy() && !o->destroying() && o->name() == nameOrPath) return o.get();
    return nullptr;
}

// "Canvas/Menu/Play" splits into the root name "Canvas" and the rest "Menu/Play", which the root's
// own find resolves. If one root lacks the rest, the search goes on to the next root of that name.
SceneObject* World::findByPath(const std::string& path) const {
    auto slash = path.find('/');
    std::string first = path.substr(0, slash);
    for (auto& o : objects_) {
        if (o->parent() || !o->alive() || o->name() != first) continue;
        if (slash == std::string::npos) return o.get();
        if (SceneObject* f = o->find(path.substr(slash + 1))) return f;
    }
    return nullptr;
}

std::vector<SceneObject*> World::roots() const {
    std::vector<SceneObject*> out;
    for (auto& o : objects_)
        if (!o->parent() && o->alive()) out.push_back(o.get());
    return out;
}

// Switches at once instead of waiting for endOfFrame. An unknown scene returns false before
// anything is unloaded.
bool World::loadFirstScene(const std::string& nameOrPath) {
    const SceneAsset* s = content_.findScene(nameOrPath);
    if (!s) return false;
    switchScene(*s);
    return true;
}

bool World::loadFirstScene(int buildIndex) {
    const SceneAsset* s = content_.sceneAt(buildIndex);
    if (!s) return false;
    switchScene(*s);
    return true;
}

void World::switchScene(const SceneAsset& s) {
    for (auto& sv : services_) sv->onSceneUnloading();
    for (auto* r : roots())
        if (!r->persistent()) destroyNow(r);
    std::vector<SceneObject*> newRoots;
    if (s.blueprint) s.blueprint->build(*this, nullptr, newRoots);
    // The new scene becomes active before awaken, so hooks that ask for the active scene get the
    // new one. The old scene's objects have had their destroy hooks by then.
    scenes_.setActive(&s);
    awaken(newRoots);
    sceneStartFocus_.clear();
    if (hasFocus_)
        for (SceneObject* r : newRoots) sceneStartFocus_.emplace_back(r);
    // Services hear of the load once the new components are created and enabled, but before they
    // start, which waits for the next unheld step.
    for (auto& sv : services_) sv->onSceneLoaded();
}

void World::tellSceneStartFocus() {
    if (sceneStartFocus_.empty()) return;
    std::vector<Ref<SceneObject>> roots;
    roots.swap(sceneStartFocus_);
    if (!hasFocus_) return;  // lost again before the scene's first frame
    std::vector<Ref<Component>> all;
    std::vector<SceneObject*> todo;
    for (auto& r : roots)
        if (SceneObject* o = r.get()) todo.push_back(o);
    for (size_t i = 0; i < todo.size(); ++i) {
        SceneObject* o = todo[i];
        if (!o->activeInHierarchy() || o->destroying()) continue;
        for (auto& c : o->components_) all.emplace_back(c.get());
        for (SceneObject* ch : o->children()) todo.push_back(ch);
    }
    for (auto& ref : all)
        if (Component* c = ref.get(); c && c->isActiveAndEnabled()) c->onFocus(true);
}

void World::phase(FramePhase p) {
    if (!profiling_) {
        // The size is read again on each turn, so a service added during a phase takes part in it,
        // and growth of the vector cannot upset the walk.
        for (size_t i = 0; i < services_.size(); ++i) services_[i]->onPhase(p);
        return;
    }
    auto start = std::chrono::steady_clock::now();
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->onPhase(p);
    phaseSeconds_[static_cast<size_t>(p)] +=
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The totals are cleared when profiling is switched off too, so read them before that.
void World::setProfiling(bool on) {
    profiling_ = on;
    phaseSeconds_ = {};
}

void World::startPending() {
    std::vector<Ref<Component>> list;
    // Swapped out first, so components that an onStart creates go on a fresh list and start next
    // frame.
    list.swap(startList_);
    for (auto& ref : list) {
        Component* c = ref.get();
        if (!c || c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->onStart();
    }
}

void World::updateComponents() {
    // The count is fixed up front: components added during the updates wait for the next frame.
    // Access by index survives the vector growing under the loop.
    size_t n = updateList_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updateList_[i];
        if (c && c->started_ && c->enabled_ && c->object_->activeInHierarchy_ && !c->object_->destroying_)
            c->onUpdate();
    }
}

// The world does not own the hold, so it must be removed before it is destroyed. Refusing repeats
// keeps a hold from being stepped twice in one frame.
void World::addFrameHold(FrameHold* hold) {
    if (hold && !holdsFrame(hold)) holds_.push_back(hold);
}

void World::removeFrameHold(FrameHold* hold) { std::erase(holds_, hold); }

bool World::holdsFrame(const FrameHold* hold) const {
    return std::find(holds_.begin(), holds_.end(), hold) != holds_.end();
}

bool World::held() const {
    return std::any_of(holds_.begin(), holds_.end(), [](const FrameHold* h) { return h->holding(); });
}

// One counting hold is enough to make the frame count: with a hold that counts and one that does
// not both holding, this is false.
bool World::nextFrameUncounted() const {
    return held() && std::none_of(holds_.begin(), holds_.end(),
                                  [](const FrameHold* h) { return h->holding() && h->countsFrames(); });
}

void World::step(float realStep) {
    if (held()) {
        // The window keeps taking events (quit, the card's buttons) and drawing, with the
        // world's last picture under the card; the game itself does not move.
        std::vector<FrameHold*> holding;
        // Settled once per step, so holds may be added or removed while others are stepped. One
        // that starts holding later in this frame gets its first heldFrame in the next step.
        for (FrameHold* h : holds_)
            if (h->holding()) holding.push_back(h);
        const bool counted = std::any_of(holding.begin(), holding.end(), [](const FrameHold* h) { return h->countsFrames(); });
        inHeldFrame_ = true;
        heldCounted_ = counted;
        soundHeld_ = std::any_of(holding.begin(), holding.end(), [](const FrameHold* h) { return h->pausesSound(); });
        if (counted) time_.beginHeldFrame();
        phase(FramePhase::Input);
        if (counted)
            for (auto& h : frameStartHooks_) h();
        phase(FramePhase::InputLatch);
        // A hold that lets go in its step (the card's Resume) is not stepped again.
        for (FrameHold* h : holding)
            if (holdsFrame(h) && h->holding()) h->heldFrame(realStep);
        phase(FramePhase::Presentation);
        // This runs the phase alone, not endOfFrame(), so queued destroys and a requested scene
        // switch wait for a frame without a hold, as do posted callbacks and pending starts.
        phase(FramePhase::EndOfFrame);
        inHeldFrame_ = soundHeld_ = false;
        return;
    }
    time_.beginFrame(realStep);
    phase(FramePhase::Input);
    for (auto& h : frameStartHooks_) h();
    phase(FramePhase::InputLatch);
    mainThreadQueue_->drain();
    // Must come before updateComponents, which passes over components that have not started, and
    // before the focus call, so that onFocus reaches components after their onStart.
    startPending();
    tellSceneStartFocus();
    phase(FramePhase::Actions);
    updateComponents();
    for (auto& h : afterUpdateHooks_) h();
    phase(FramePhase::Physics);
    phase(FramePhase::UiEvents);
    phase(FramePhase::Navigation);
    phase(FramePhase::Animation);
    routines_.resumeDue();
    delayed_.runDue();
    phase(FramePhase::Presentation);
    endOfFrame();
}

void World::endOfFrame() {
    double now = time_.time();
    std::vector<Ref<SceneObject>> due;
    // Due objects are collected first and destroyed afterwards, because a destroy hook may call
    // destroy with a delay and add to timedDestroy_ during this walk. The tolerance lets an object
    // due at 2.0 go at 1.9999995.
    std::erase_if(timedDestroy_, [&](const TimedDestroy& d) {
        if (!d.object) return true;
        if (d.due <= now + 1e-6) {
            due.push_back(d.object);
            return true;
        }
        return false;
    });
    for (auto& d : due) destroyNow(d.get());
    std::vector<Ref<SceneObject>> atEnd;
    // What the destroy hooks below queue for destruction lands on the emptied list and goes at the
    // end of the next frame.
    atEnd.swap(destroyAtEnd_);
    for (auto& d : atEnd) destroyNow(d.get());
    std::vector<Ref<Component>> comps;
    comps.swap(componentGraveyardPending_);
    for (auto& c : comps) destroyComponentNow(c.get());

    if (const SceneAsset* s = scenes_.takeDueSwitch()) switchScene(*s);
    phase(FramePhase::EndOfFrame);

    // Freeing waits until the hooks and phases of the frame are over. Once the nulls are erased
    // the slots are renumbered: in [a, null, b], b moves from slot 2 to slot 1.
    if (needsCompaction_) {
        needsCompaction_ = false;
        std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return !o->alive(); });
        std::erase(updateList_, nullptr);
        for (size_t i = 0; i < updateList_.size(); ++i) updateList_[i]->updateSlot_ = static_cast<int>(i);
    }
    componentGraveyard_.clear();
}

void World::suspend() {
    if (suspended_) return;
    suspended_ = true;
    for (auto& sv : services_) sv->onSuspend(true);
    setFocus(false);
}

void World::resume() {
    if (!suspended_) return;
    suspended_ = false;
    // Comes before services and components hear of the return, so their hooks run with the clock
    // already adjusted.
    time_.resumeAfterPause();
    for (auto& sv : services_) sv->onSuspend(false);
    setFocus(true);
}

void World::terminate() {
    if (prefs_.savesAllowed()) prefs_.save();  // a failure is logged by the store
    requestQuit();
}

// There is no check for an unchanged value, so a repeated call tells everyone again. Components
// are gathered first because a hook may create objects and so grow objects_.
void World::setFocus(bool hasFocus) {
    hasFocus_ = hasFocus;
    for (size_t i = 0; i < services_.size(); ++i) services_[i]->onFocusChanged(hasFocus);
    std::vector<Ref<Component>> all;
    for (auto& o : objects_)
        if (o->activeInHierarchy() && !o->destroying())
            for (auto& c : o->components_) all.emplace_back(c.get());
    for (auto& ref : all)
        if (Component* c = ref.get(); c && c->isActiveAndEnabled()) c->onFocus(hasFocus);
}

}  // namespace lw
