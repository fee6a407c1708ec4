/*
 * Runs a crowd chase directly on Recast, Detour and Bullet. The constructor reads a level's boxes
 * from JSON, turns them into both a navigation mesh and static collision objects, and then places
 * the agents with their bodies; a step that fails leaves a message in error_ and ends the setup
 * there. Each frame moves the target, re-aims the agents, updates the crowd, copies the agents'
 * places to the bodies and then steps physics. Movement flows one way: the crowd decides where a
 * zombie is, and Bullet only reports what touches.
 */
#include "bench/PlainChase.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

// What collides with what, as Bullet's own groups and masks: walls and crates meet the
// zombies' hand triggers only; a zombie's capsule meets what is thrown at it (nothing
// here), never another zombie; the player's capsule meets the hands.
constexpr int kWall = 1, kZombie = 2, kHand = 4, kPlayer = 8, kThrown = 16;

// A box in world space; `half` holds half the edge lengths, as btBoxShape takes them.
struct Box {
    btTransform pose;
    btVector3 half;
};

// The walls and crates of a scene: every node with a box collider, turned about the
// vertical only (the levels are built that way; a tilted box is refused).
bool readBoxes(const nlohmann::json& node, const btTransform& parent, bool tilted, std::vector<Box>& out,
               std::string& error) {
    btTransform local = btTransform::getIdentity();
    if (auto p = node.find("position"); p != node.end())
        local.setOrigin({(*p)[0].get<float>(), (*p)[1].get<float>(), (*p)[2].get<float>()});
    if (auto r = node.find("rotation"); r != node.end()) {
        // Passed by value, so a tilt reaches the node's descendants but not its siblings.
        // Rotations are angles in degrees about x, y and z.
        tilted = tilted || (*r)[0].get<float>() != 0.f || (*r)[2].get<float>() != 0.f;
        local.setRotation(btQuaternion(btVector3(0, 1, 0), (*r)[1].get<float>() * SIMD_RADS_PER_DEG));
    }
    // Children are placed relative to their parent, so the pose is built up on the way down.
    btTransform pose = parent * local;
    for (const auto& c : node.value("components", nlohmann::json::array())) {
        if (c.value("type", "") != "BoxCollider") continue;
        // Checked only where there is a box to read: a tilted node without one does no harm unless
        // a box hangs below it.
        if (tilted || node.contains("scale") || c.contains("center")) {
            error = "a level box tilted, scaled or off its centre";
            return false;
        }
        // A collider without a size is a cube of edge 1, so its half extents are 0.5.
        auto size = c.value("size", nlohmann::json::array({1, 1, 1}));
        out.push_back({pose, btVector3(size[0].get<float>(), size[1].get<float>(), size[2].get<float>()) * 0.5f});
    }
    for (const auto& child : node.value("children", nlohmann::json::array()))
        if (!readBoxes(child, pose, tilted, out, error)) return false;
    return true;
}

// The twelve triangles of a box, for Recast. Faces turned down count as turned up, as the
// game's mesh builder takes them (they are inside the solid anyway).
void addBoxTriangles(const Box& b, std::vector<float>& verts, std::vector<int>& tris) {
    // Index of this box's first corner in the shared list: with two boxes already added it is 16.
    int base = static_cast<int>(verts.size() / 3);
    for (int i = 0; i < 8; ++i) {
        // The bits of i choose the sides: bit 0 is +x, bit 1 +y, bit 2 +z. Corner 5 is thus (+x,
        // -y, +z). The face table below relies on this numbering.
        btVector3 corner((i & 1) ? b.half.x() : -b.half.x(), (i & 2) ? b.half.y() : -b.half.y(),
                         (i & 4) ? b.half.z() : -b.half.z());
        btVector3 w = b.pose * corner;
        verts.insert(verts.end(), {w.x(), w.y(), w.z()});
    }
    static const int faces[12][3] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                                     {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
    for (const auto& f : faces) {
        int a = base + f[0], c = base + f[1], d = base + f[2];
        const float* p0 = &verts[static_cast<size_t>(a) * 3];
        const float* p1 = &verts[static_cast<size_t>(c) * 3];
        const float* p2 = &verts[static_cast<size_t>(d) * 3];
        // The y part of the triangle's normal. Recast takes a triangle as walkable only if its
        // normal points up, so a negative one has two corners swapped. For an unturned box with
        // half extents of 1, the top triangle 2, 3, 7 gives -4 and is stored as 2, 7, 3. Upright
        // faces give about 0 and fail the slope test either way round.
        float ny = (p1[2] - p0[2]) * (p2[0] - p0[0]) - (p1[0] - p0[0]) * (p2[2] - p0[2]);
        if (ny < 0.f) std::swap(c, d);
        tris.insert(tris.end(), {a, c, d});
    }
}

float distance(const float* a, const float* b) {
    float dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

}  // namespace

// Holds all library state. The member order matters: the Bullet world comes after the parts it
// points to and before the shapes and objects, so objects are destroyed first, then shapes, then
// the world, then its parts.
struct PlainChase::Impl {
    // Navigation.
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;

    // Physics.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;

    struct Zombie {
        int agent = -1;
        // Both pointers are borrowed; `objects` owns what they point to.
        btRigidBody* body = nullptr;
        btCollisionObject* hand = nullptr;
        bool aimed = false;  // has a target it is walking to
        // Where the agent's path ends, which can lag behind the target's place on the mesh.
        float aim[3] = {0, 0, 0};
        float last[3] = {0, 0, 0};
        // Length of the way covered, summed frame by frame, not the distance from the start.
        float walked = 0.f;
    };
    std::vector<Zombie> zombies;
    btCollisionObject* player = nullptr;
    float t = 0.f;
    // Running totals since construction; a caller that wants a span subtracts an earlier reading.
    double crowdSeconds = 0.0, physicsSeconds = 0.0;
    // Pairs in contact after the latest step, each counted once.
    int touching = 0;

    ~Impl() {
        // The members go after this body has run, objects before the world. The world's destructor
        // visits what is still in it, so everything must be taken out while it is alive.
        for (auto& o : objects) dynamics.removeCollisionObject(o.get());
        // The crowd and the query work on the mesh, so the mesh goes last. After a failed setup
        // some of these are still null, which the free functions accept.
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    bool buildMesh(const std::vector<Box>& boxes, std::string& error);
    void addPhysics(const std::vector<Box>& boxes);
    // Takes ownership of the shape and of the body, if one is given; otherwise it makes a plain
    // collision object. Bullet tests a pair only if each side's group is in the other side's mask,
    // so both masks must agree.
    btCollisionObject* addObject(btCollisionShape* shape, int flags, int group, int mask, btRigidBody* body = nullptr) {
        shapes.emplace_back(shape);
        btCollisionObject* o = body ? body : new btCollisionObject;
        objects.emplace_back(o);
        o->setCollisionShape(shape);
        o->setCollisionFlags(flags);
        // These objects are moved by hand and must not fall asleep: Bullet skips a pair when both
        // its objects sleep.
        if (flags & btCollisionObject::CF_KINEMATIC_OBJECT) o->setActivationState(DISABLE_DEACTIVATION);
        if (body) dynamics.addRigidBody(body, group, mask);
        else dynamics.addCollisionObject(o, group, mask);
        return o;
    }
};

// The game's mesh settings: agent radius 0.5, height 2, climb 0.4, slope 45 degrees,
// cells of a fifth of a metre, the grid started just under the floor.
bool PlainChase::Impl::buildMesh(const std::vector<Box>& boxes, std::string& error) {
    std::vector<float> verts;
    std::vector<int> tris;
    for (const Box& b : boxes) addBoxTriangles(b, verts, tris);
    rcConfig cfg{};
    cfg.cs = 0.2f;
    cfg.ch = 0.1f;
    cfg.walkableSlopeAngle = 45.f;
    // Recast wants these in cells. Height and radius round up and climb rounds down, so the mesh
    // never promises more room than there is: 2 / 0.1 gives 20 cells, 0.4 / 0.1 gives 4, and 0.5 /
    // 0.2 = 2.5 becomes 3 cells, or 0.6 m.
    cfg.walkableHeight = static_cast<int>(std::ceil(2.f / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(0.4f / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(0.5f / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas in cells of 0.04 square metres: 64 cells are 2.56 and 400 cells are 16 square metres.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6.f;
    cfg.detailSampleMaxError = cfg.ch;
    int nverts = static_cast<int>(verts.size() / 3), ntris = static_cast<int>(tris.size() / 3);
    rcCalcBounds(verts.data(), nverts, cfg.bmin, cfg.bmax);
    // Lowers the grid by 0.098. A surface a whole number of cells above the lowest point then lies
    // well inside a cell and is rounded up to 2 mm above its true height, instead of sitting on a
    // cell border where float error could push it a whole cell up.
    cfg.bmin[1] -= cfg.ch - 0.002f;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    rcContext ctx(false);
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcContourSet* contours = rcAllocContourSet();
    rcPolyMesh* poly = rcAllocPolyMesh();
    rcPolyMeshDetail* detail = rcAllocPolyMeshDetail();
    // Zero means not walkable; the marking step only sets the triangles that pass the slope test,
    // so the list must start out cleared.
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    bool ok = rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    if (ok) {
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nverts, tris.data(), ntris, areas.data());
        ok = rcRasterizeTriangles(&ctx, verts.data(), nverts, tris.data(), areas.data(), ntris, *solid,
                                  cfg.walkableClimb);
    }
    if (ok) {
        // The order counts: the first filter can make low obstacles walkable, and the ledge and
        // headroom filters must still be able to rule those spans out.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
        // Each stage reads what the one before it wrote, and the chain stops at the first failure.
        // Erosion comes before the regions so that they already keep the agent's radius from the
        // walls. A mesh without polygons counts as a failure too.
        ok = rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) &&
             rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) && rcBuildDistanceField(&ctx, *chf) &&
             rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea) &&
             rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) &&
             rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly) &&
             rcBuildPolyMeshDetail(&ctx, *poly, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail) &&
             poly->npolys > 0;
    }
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (ok) {
        // The query filter accepts a polygon only if it shares a flag with the include mask, so
        // with flags of 0 no polygon could be found or walked on.
        for (int i = 0; i < poly->npolys; ++i) poly->flags[i] = 1;
        dtNavMeshCreateParams p{};
        p.verts = poly->verts;
        p.vertCount = poly->nverts;
        p.polys = poly->polys;
        p.polyAreas = poly->areas;
        p.polyFlags = poly->flags;
        p.polyCount = poly->npolys;
        p.nvp = poly->nvp;
        p.detailMeshes = detail->meshes;
        p.detailVerts = detail->verts;
        p.detailVertsCount = detail->nverts;
        p.detailTris = detail->tris;
        p.detailTriCount = detail->ntris;
        // In metres here, unlike the cell counts in cfg.
        p.walkableHeight = 2.f;
        p.walkableRadius = 0.5f;
        p.walkableClimb = 0.4f;
        std::copy(poly->bmin, poly->bmin + 3, p.bmin);
        std::copy(poly->bmax, poly->bmax + 3, p.bmax);
        p.cs = cfg.cs;
        p.ch = cfg.ch;
        p.buildBvTree = true;
        ok = dtCreateNavMeshData(&p, &data, &dataSize);
    }
    // Reached on success and failure alike; the Detour data is a block of its own and no longer
    // needs these.
    rcFreeHeightField(solid);
    rcFreeCompactHeightfield(chf);
    rcFreeContourSet(contours);
    rcFreePolyMesh(poly);
    rcFreePolyMeshDetail(detail);
    if (!ok) {
        error = "the navigation mesh did not build";
        return false;
    }
    mesh = dtAllocNavMesh();
    query = dtAllocNavMeshQuery();
    // DT_TILE_FREE_DATA hands `data` to the mesh, which frees it with the tile. The query may use
    // up to 2048 search nodes.
    if (dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA)) || dtStatusFailed(query->init(mesh, 2048))) {
        error = "the Detour mesh did not start";
        return false;
    }
    filter.setIncludeFlags(0xffff);
    filter.setExcludeFlags(0);
    return true;
}

void PlainChase::Impl::addPhysics(const std::vector<Box>& boxes) {
    // Has no effect on the objects added here, which are all static or kinematic.
    dynamics.setGravity({0, -9.81f, 0});
    for (const Box& b : boxes) {
        btCollisionObject* o = addObject(new btBoxShape(b.half), btCollisionObject::CF_STATIC_OBJECT, kWall, kHand);
        // Set after the object joined the world at the origin; Bullet by default recomputes the
        // bounds of all objects in each step, so the walls are found at their real place.
        o->setWorldTransform(b.pose);
    }
    // The player's capsule (radius 0.4, 1.8 tall), which the target carries.
    player = addObject(new btCapsuleShape(0.4f, 1.f), btCollisionObject::CF_KINEMATIC_OBJECT, kPlayer, kHand);
}

PlainChase::PlainChase(const std::filesystem::path& levelFile, Options options) : impl_(std::make_unique<Impl>()) {
    std::ifstream in(levelFile);
    // With exceptions off, a missing or malformed file gives a discarded value instead of a throw.
    nlohmann::json scene = nlohmann::json::parse(in, nullptr, false);
    std::vector<Box> boxes;
    if (scene.is_discarded()) {
        error_ = "cannot read " + levelFile.string();
        return;
    }
    for (const auto& node : scene.value("objects", nlohmann::json::array()))
        if (!readBoxes(node, btTransform::getIdentity(), false, boxes, error_)) return;
    if (!impl_->buildMesh(boxes, error_)) return;
    impl_->addPhysics(boxes);

    Impl& m = *impl_;
    m.crowd = dtAllocCrowd();
    // Room for exactly the zombies asked for. The largest agent radius, 1 m, also sets the size of
    // the search box that frame() takes from the crowd.
    if (!m.crowd->init(options.zombies, 1.f, m.mesh)) {
        error_ = "the crowd did not start";
        return;
    }
    // Changes four values of the default set 0 and keeps the rest. The agents use this set because
    // their zeroed parameters choose type 0.
    dtObstacleAvoidanceParams avoid = *m.crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    m.crowd->setObstacleAvoidanceParams(0, &avoid);

    // The zombie: agent radius 0.4, 1.8 tall, 3.5 m/s, accelerating at 8 m/s2; a capsule of
    // radius 0.35 and 1.8 tall standing on its feet; the hand a sphere of 0.28.
    dtCrowdAgentParams p{};
    p.radius = 0.4f;
    p.height = 1.8f;
    p.maxAcceleration = 8.f;
    p.maxSpeed = 3.5f;
    // Neighbours and walls are looked for within 4.8 m, and paths are straightened over up to 12
    // m.
    p.collisionQueryRange = p.radius * 12.f;
    p.pathOptimizationRange = p.radius * 30.f;
    p.separationWeight = 2.f;
    // Without avoidance the agents still push apart, since separation stays on.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION |
                    (options.avoidance ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
    const float ext[3] = {1.f, 1.f, 1.f};
    // Placed as the game's benchmark places them: a two-metre grid, each spot moved onto the
    // mesh if the mesh is within a metre of it.
    for (int i = 0; static_cast<int>(m.zombies.size()) < options.zombies && i < options.zombies * 8; ++i) {
        // Spots run along x first: i = 30 gives x = -20, z = -24. The 27 x 27 grid starts over
        // after 729 tries, so large crowds may use a spot again.
        float spot[3] = {-26.f + static_cast<float>(i % 27) * 2.f, 0.f, -26.f + static_cast<float>(i / 27 % 27) * 2.f};
        dtPolyRef ref = 0;
        float onMesh[3];
        // The search succeeds with a reference of 0 when nothing is near, so that is tested before
        // onMesh is read. The search box reaches 1.73 m at its corners, hence the separate
        // distance test.
        if (dtStatusFailed(m.query->findNearestPoly(spot, ext, &m.filter, &ref, onMesh)) || !ref ||
            distance(onMesh, spot) > 1.f)
            continue;
        Impl::Zombie z;
        z.agent = m.crowd->addAgent(onMesh, &p);
        if (z.agent < 0) break;
        // Starts at the agent's place, or the first frame would count the way from the origin as
        // walked.
        std::copy(onMesh, onMesh + 3, z.last);
        // No mass and no motion state: frame() writes the pose directly.
        btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, nullptr);
        z.body = new btRigidBody(info);
        m.addObject(new btCapsuleShape(0.35f, 1.1f), btCollisionObject::CF_KINEMATIC_OBJECT, kZombie, kThrown, z.body);
        // A trigger: contacts are found but push nothing.
        z.hand = m.addObject(new btSphereShape(0.28f),
                             btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE, kHand,
                             kWall | kPlayer);
        m.zombies.push_back(z);
    }
    if (static_cast<int>(m.zombies.size()) < options.zombies) error_ = "not enough room on the mesh";
}

PlainChase::~PlainChase() = default;

int PlainChase::zombies() const { return static_cast<int>(impl_->zombies.size()); }
double PlainChase::crowdSeconds() const { return impl_->crowdSeconds; }
double PlainChase::physicsSeconds() const { return impl_->physicsSeconds; }

float PlainChase::leastWalked() const {
    // An empty crowd reports 0, not the large starting value, so it cannot pass for one that has
    // moved.
    float least = impl_->zombies.empty() ? 0.f : 1e9f;
    for (const auto& z : impl_->zombies) least = std::min(least, z.walked);
    return least;
}

// Needs a chase whose error() is empty: after a failed setup the crowd or the player may still be
// null. Time advances by a fixed sixtieth of a second, however long the call takes.
void PlainChase::frame() {
    using Clock = std::chrono::steady_clock;
    Impl& m = *impl_;
    const float dt = 1.f / 60.f;
    m.t += dt;
    // A circle of radius 18 m at 0.3 rad/s: 5.4 m/s, or 9 cm a frame, faster than the zombies' 3.5
    // m/s. One round takes about 21 seconds.
    const float target[3] = {std::sin(m.t * 0.3f) * 18.f, 0.f, std::cos(m.t * 0.3f) * 18.f};
    m.player->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(target[0], 0.9f, target[2])));

    // Re-aim: the target's place on the mesh once, then each zombie bends the end of its
    // path, or plans again when the target jumped or it had arrived.
    dtPolyRef ref = 0;
    float onMesh[3];
    // If no mesh lies near the target, the zombies keep their old aims for this frame.
    if (dtStatusSucceed(m.query->findNearestPoly(target, m.crowd->getQueryHalfExtents(), &m.filter, &ref, onMesh)) &&
        ref) {
        for (auto& z : m.zombies) {
            dtCrowdAgent* ag = m.crowd->getEditableAgent(z.agent);
            // Only a finished path can be bent, so a zombie whose path is still being planned asks
            // again instead.
            if (z.aimed && ag->targetState == DT_CROWDAGENT_TARGET_VALID && distance(onMesh, z.aim) < 1.f &&
                ag->corridor.moveTargetPosition(onMesh, m.query, &m.filter)) {
                // The end slides along the mesh and can stop short of the target. The agent's own
                // target must match it, or near the end the crowd would see a path ending in the
                // wrong polygon and plan again.
                const float* end = ag->corridor.getTarget();
                std::copy(end, end + 3, ag->targetPos);
                ag->targetRef = ag->corridor.getLastPoly();
                // Keeps the real end, not the wanted one, so an end that is held up falls behind
                // until the gap reaches 1 m and a new path is requested.
                std::copy(end, end + 3, z.aim);
                continue;
            }
            if (m.crowd->requestMoveTarget(z.agent, ref, onMesh)) {
                std::copy(onMesh, onMesh + 3, z.aim);
                z.aimed = true;
            }
        }
    }

    // The time taken covers the crowd's update alone, not the re-aiming above.
    auto c0 = Clock::now();
    m.crowd->update(dt, nullptr);
    auto c1 = Clock::now();
    m.crowdSeconds += std::chrono::duration<double>(c1 - c0).count();

    // The bodies follow their agents, facing where they walk; arrivals stop steering.
    for (auto& z : m.zombies) {
        const dtCrowdAgent* ag = m.crowd->getAgent(z.agent);
        z.walked += distance(ag->npos, z.last);
        std::copy(ag->npos, ag->npos + 3, z.last);
        btVector3 at(ag->npos[0], ag->npos[1], ag->npos[2]);
        // Last frame's facing is kept below 0.1 m/s (0.01 is the square), where the direction of
        // so small a velocity would jitter. Zero faces +z, and walking along +x gives 90 degrees.
        btQuaternion facing = z.body->getWorldTransform().getRotation();
        if (ag->vel[0] * ag->vel[0] + ag->vel[2] * ag->vel[2] > 0.01f)
            facing = btQuaternion(btVector3(0, 1, 0), std::atan2(ag->vel[0], ag->vel[2]));
        btTransform root(facing, at);
        // An agent's position is at its feet, so the capsule's centre goes up by half its 1.8 m.
        // The hand's offset turns with the body.
        z.body->setWorldTransform(root * btTransform(btQuaternion::getIdentity(), btVector3(0, 0.9f, 0)));
        z.hand->setWorldTransform(root * btTransform(btQuaternion::getIdentity(), btVector3(0.38f, 1.3f, 0.68f)));
        // Clearing `aimed` makes the next frame request a new path rather than bend this one.
        if (z.aimed && ag->targetState == DT_CROWDAGENT_TARGET_VALID && distance(ag->npos, z.aim) <= 0.5f) {
            m.crowd->resetMoveTarget(z.agent);
            z.aimed = false;
        }
    }

    auto p0 = Clock::now();
    // With 0 substeps Bullet takes one step of exactly dt. The poses must be written before it and
    // the contacts read after it.
    m.dynamics.stepSimulation(dt, 0, dt);
    // What touches what: the game turns these into trigger events.
    m.touching = 0;
    // A manifold exists as soon as the bounds of a pair overlap and may hold no contact, or one
    // still apart. Only a gap of at most 5 mm counts, and the break keeps a pair with several such
    // points from counting twice.
    for (int i = 0; i < m.dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* pm = m.dispatcher.getManifoldByIndexInternal(i);
        for (int k = 0; k < pm->getNumContacts(); ++k)
            if (pm->getContactPoint(k).getDistance() <= 0.005f) {
                ++m.touching;
                break;
            }
    }
    // Taken after the scan, so physicsSeconds includes collecting the contacts.
    auto p1 = Clock::now();
    m.physicsSeconds += std::chrono::duration<double>(p1 - p0).count();
}
