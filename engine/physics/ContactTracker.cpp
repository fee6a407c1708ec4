#include "engine/physics/ContactTracker.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsEntry.h"

namespace lw {

namespace {

// Velocities as they were before the step: the solver has already stopped bodies that hit.
Vec3 velocityOf(const PhysicsEntry* e) {
    if (!e) return {};
    if (e->rigid()) return e->velocityBeforeStep;
    if (e->kind == PhysicsEntry::Kind::Controller && !e->parts.empty())
        return static_cast<CharacterController*>(e->parts[0])->velocity();
    return {};
}

// The objects whose components hear about a contact of `c`: its own object and the
// object of its body, when that is another one.
std::vector<Ref<SceneObject>> listeners(Collider& c) {
    std::vector<Ref<SceneObject>> out{&c.object()};
    if (SceneObject& b = c.bodyObject(); &b != &c.object()) out.emplace_back(&b);
    return out;
}

// Every active and enabled component of the objects still there, each looked up again
// before it is called: an earlier handler may have removed it.
template <class Fn>
void notify(const std::vector<Ref<SceneObject>>& objects, Fn fn) {
    for (auto& ref : objects) {
        SceneObject* o = ref.get();
        if (!o) continue;
        std::vector<Ref<Component>> comps;
        for (auto& c : o->components()) comps.emplace_back(c.get());
        for (auto& cr : comps) {
            Component* c = cr.get();
            if (c && c->isActiveAndEnabled()) fn(*c);
        }
    }
}

}  // namespace

void ContactTracker::deliver(btCollisionDispatcher& dispatcher) {
    std::vector<Event> events = changesTo(touchingNow(dispatcher));
    for (auto& ev : events) {
        if (!ev.a || !ev.b) continue;
        if (ev.kind == Event::Collide) tellCollision(ev);
        else tellTrigger(ev);
    }
}

void ContactTracker::forget(uint64_t id) {
    std::erase_if(touching_, [id](const auto& kv) { return kv.first.first == id || kv.first.second == id; });
}

ContactTracker::Touches ContactTracker::touchingNow(btCollisionDispatcher& dispatcher) {
    Touches now;
    int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* pm = dispatcher.getManifoldByIndexInternal(m);
        auto* e0 = entryOf(pm->getBody0());
        auto* e1 = entryOf(pm->getBody1());
        if (!e0 || !e1) continue;
        for (int p = 0; p < pm->getNumContacts(); ++p) {
            const btManifoldPoint& pt = pm->getContactPoint(p);
            // A fast body's predictive contact is still apart when the solver stops the body
            // on it; the impulse says the two met (a bullet deflected by a zombie hit it).
            if (pt.getDistance() > kTouching && !(pt.getAppliedImpulse() > 0.f)) continue;
            Collider* c0 = e0->part(pt.m_index0);
            Collider* c1 = e1->part(pt.m_index1);
            if (!c0 || !c1 || c0 == c1) continue;
            bool swap = c0->enableOrder() > c1->enableOrder();
            Collider* a = swap ? c1 : c0;
            Collider* b = swap ? c0 : c1;
            auto key = std::make_pair(a->enableOrder(), b->enableOrder());
            auto [it, fresh] = now.try_emplace(key, Touch{a, b, a->isTrigger || b->isTrigger, {}, {}, {}});
            if (fresh) it->second.relativeVelocity = velocityOf(swap ? e0 : e1) - velocityOf(swap ? e1 : e0);
            if (it->second.points.size() < 4) {
                // Bullet's normal points from body 1 towards body 0.
                Vec3 n = fromBt(pt.m_normalWorldOnB);
                Vec3 on0 = fromBt(pt.getPositionWorldOnA()), on1 = fromBt(pt.getPositionWorldOnB());
                it->second.points.push_back({swap ? on0 : on1, swap ? -n : n, pt.getDistance()});
                it->second.pointsOnA.push_back(swap ? on1 : on0);
            }
        }
    }
    return now;
}

std::vector<ContactTracker::Event> ContactTracker::changesTo(const Touches& now) {
    std::vector<Event> events;
    for (auto it = touching_.begin(); it != touching_.end();) {
        if (now.count(it->first)) {
            ++it;
            continue;
        }
        if (it->second.trigger) events.push_back({Event::Exit, it->second.a, it->second.b, {}, {}, {}});
        it = touching_.erase(it);
    }
    for (auto& [key, cur] : now) {
        if (touching_.count(key)) continue;
        touching_[key] = {cur.a, cur.b, cur.trigger};
        events.push_back({cur.trigger ? Event::Enter : Event::Collide, cur.a, cur.b, cur.points, cur.relativeVelocity,
                          cur.pointsOnA});
    }
    return events;
}

void ContactTracker::tellTrigger(const Event& ev) {
    bool enter = ev.kind == Event::Enter;
    auto toA = listeners(*ev.a.get());
    auto toB = listeners(*ev.b.get());
    notify(toA, [&](Component& c) {
        if (Collider* other = ev.b.get()) enter ? c.onTriggerEnter(*other) : c.onTriggerExit(*other);
    });
    notify(toB, [&](Component& c) {
        if (Collider* other = ev.a.get()) enter ? c.onTriggerEnter(*other) : c.onTriggerExit(*other);
    });
}

void ContactTracker::tellCollision(const Event& ev) {
    Collider* a = ev.a.get();
    Collider* b = ev.b.get();
    auto toA = listeners(*a);
    auto toB = listeners(*b);
    Collision forA{b, b->attachedRigidbody(), &b->bodyObject(), ev.points, ev.relativeVelocity};
    Collision forB{a, a->attachedRigidbody(), &a->bodyObject(), {}, -ev.relativeVelocity};
    for (size_t i = 0; i < ev.points.size(); ++i) {
        // The same contact seen from b: the point on a's surface, the normal reversed.
        forB.contacts.push_back({ev.pointsOnA[i], -ev.points[i].normal, ev.points[i].separation});
    }
    notify(toA, [&](Component& c) {
        if (ev.b.get()) c.onCollisionEnter(forA);
    });
    notify(toB, [&](Component& c) {
        if (ev.a.get()) c.onCollisionEnter(forB);
    });
}

}  // namespace lw
