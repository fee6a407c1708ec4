#include "engine/nav/NavMesh.h"

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/core/ContentError.h"
#include "engine/core/Format.h"
#include "engine/core/SceneAsset.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"
#include "engine/nav/NavAgent.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace lw {

namespace {

// The crowd starts with room for this many agents and doubles whenever a level adds one
// more than it holds: a wave is never cut short by the crowd's size.
constexpr int kInitialAgents = 128;
constexpr int kMaxVertsPerPoly = 6;
constexpr unsigned short kWalkFlag = 1;
// Destinations that move less than this keep their path and only have its end moved.
constexpr float kNudge = 1.f;
// An agent near a border of the avoidance levels keeps its level until it is this far past
// the border, so one walking along it does not switch every frame.
constexpr float kAvoidanceBand = 1.f;
// The crowd's avoidance settings, by level: full and coarse (the third level has none).
constexpr unsigned char kFullAvoidance = 0, kCoarseAvoidance = 1;
// Where level geometry may lie: this far from the origin on every axis. Past a few km the
// floats of positions lose the centimetres walking needs, and Recast's grid sizes overflow.
constexpr float kWorldHalfExtent = 4000.f;
// Cells across the level's ground plan the build may use: a level of 400 m × 400 m at the
// default 0.2 m cells. The shipped levels use about 45,000.
constexpr double kMaxGridCells = 4'000'000;
// Cells the level's triangles cover, summed: what rasterising walks and the most spans the
// height field can get, which is what the build's memory grows with (a floor of 280 m ×
// 280 m takes about 8 million and 110 MB at the build's peak).
constexpr double kMaxSurfaceCells = 8'000'000;
// Cells of height: what Recast's height field can tell apart.
constexpr double kMaxGridLayers = RC_SPAN_MAX_HEIGHT;

// Owns the intermediate results of one build. Its destructor frees them on whichever return build
// takes, and stages not reached are still null.
struct RecastParts {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* poly = nullptr;
    rcPolyMeshDetail* detail = nullptr;
    ~RecastParts() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(contours);
        rcFreePolyMesh(poly);
        rcFreePolyMeshDetail(detail);
    }
};

}  // namespace

struct NavMesh::Impl {
    rcContext ctx{false};
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;
    int polygons = 0;
    int capacity = 0;          // agents the crowd holds
    float crowdRadius = 0.f;   // the largest agent radius the crowd was made for
    std::vector<NavAgent*> agents;  // enabled agents, on the crowd or waiting for a mesh

    // The last few nearest-polygon answers. A wave re-aims at one player every frame: the
    // first zombie's question is answered by the mesh, the rest by this. The mesh does not
    // change between builds, so an answer stays true until the next build.
    struct Nearest {
        Vec3 p, halfExtents, out;
        dtPolyRef ref = 0;
        bool used = false;
    };
    std::array<Nearest, 4> nearest{};
    size_t nextNearest = 0;

    Impl() {
        filter.setIncludeFlags(0xffff);
        filter.setExcludeFlags(0);
    }
    ~Impl() { release(); }
    // The Detour mesh, its query and the crowd from Recast's polygons. Returns the step that
    // failed, or null.
    const char* createDetour(dtNavMeshCreateParams params, float maxAgentRadius, int agentCount);
    void release() {
        dtFreeCrowd(crowd);
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        crowd = nullptr;
        query = nullptr;
        mesh = nullptr;
        polygons = 0;
        capacity = 0;
        nearest.fill({});
    }
    dtCrowd* makeCrowd(int agents, float radius) {
        dtCrowd* c = dtAllocCrowd();
        if (!c || !c->init(agents, radius, mesh)) {
            dtFreeCrowd(c);
            return nullptr;
        }
        return c;
    }
    bool growCrowd();
};

// A crowd cannot grow in place: a larger one takes over every agent where it is, with its
// path, target and velocity, so nothing on screen stops or turns when a wave outgrows it.
bool NavMesh::Impl::growCrowd() {
    dtCrowd* bigger = makeCrowd(capacity * 2, crowdRadius);
    if (!bigger) return false;
    for (int t = 0; t < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS; ++t)
        bigger->setObstacleAvoidanceParams(t, crowd->getObstacleAvoidanceParams(t));
    // Every slot is taken (that is why it grows), so the agents keep their indices.
    for (int i = 0; i < crowd->getAgentCount(); ++i) {
        const dtCrowdAgent* was = crowd->getAgent(i);
        if (!was || !was->active) continue;
        int idx = bigger->addAgent(was->npos, &was->params);
        auto* owner = static_cast<NavAgent*>(was->params.userData);
        if (owner) owner->agentIndex_ = idx;
        if (idx < 0) continue;
        dtCrowdAgent* now = bigger->getEditableAgent(idx);
        if (was->state == DT_CROWDAGENT_STATE_WALKING && was->corridor.getPathCount() > 0) {
            now->corridor.reset(was->corridor.getFirstPoly(), was->npos);
            now->corridor.setCorridor(was->corridor.getTarget(), was->corridor.getPath(),
                                      was->corridor.getPathCount());
            now->state = DT_CROWDAGENT_STATE_WALKING;
        }
        now->partial = was->partial;
        now->topologyOptTime = was->topologyOptTime;
        now->desiredSpeed = was->desiredSpeed;
        std::copy(was->vel, was->vel + 3, now->vel);
        std::copy(was->dvel, was->dvel + 3, now->dvel);
        std::copy(was->nvel, was->nvel + 3, now->nvel);
        switch (was->targetState) {
            case DT_CROWDAGENT_TARGET_REQUESTING:
            case DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE:
            case DT_CROWDAGENT_TARGET_WAITING_FOR_PATH:
                // The old crowd's path queue goes with it: ask the new one.
                bigger->requestMoveTarget(idx, was->targetRef, was->targetPos);
                break;
            default:
                now->targetState = was->targetState;
                now->targetRef = was->targetRef;
                std::copy(was->targetPos, was->targetPos + 3, now->targetPos);
                now->targetReplan = was->targetReplan;
                now->targetReplanTime = was->targetReplanTime;
                break;
        }
    }
    dtFreeCrowd(crowd);
    crowd = bigger;
    capacity *= 2;
    return true;
}

NavMesh::NavMesh(World& world) : world_(world), impl_(std::make_unique<Impl>()) {}

// Agents still registered may outlive this service, and their indices would point into a crowd
// that is gone.
NavMesh::~NavMesh() {
    for (NavAgent* a : impl_->agents) a->agentIndex_ = -1;
}

bool NavMesh::hasMesh() const { return impl_->mesh != nullptr; }
int NavMesh::polygonCount() const { return impl_->polygons; }

namespace {

// Level geometry for the mesh: enabled solid colliders with no body, leaving out
// characters and what they carry (controllers, agents, and the objects under them).
bool isLevelGeometry(const Collider& c) {
    // Triggers can be walked through, and a controller's shape is a character, not ground.
    if (c.isTrigger || !c.isActiveAndEnabled() || c.shape() == Collider::Shape::Controller) return false;
    if (c.object().destroying() || c.attachedRigidbody()) return false;
    // The search goes up through the parents, so a weapon collider under a character is left out
    // too. Otherwise the mesh would have holes where characters stood when it was built.
    return c.object().getComponentInParent<NavAgent>() == nullptr &&
           c.object().getComponentInParent<CharacterController>() == nullptr;
}

// World-space bounds of one collider's triangles.
struct Box {
    Vec3 min{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec3 max{-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(), -std::numeric_limits<float>::max()};
    void add(Vec3 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    void add(const Box& b) {
        add(b.min);
        add(b.max);
    }
};

// One collider's part of the level: where it lies, and the cells its triangles cover.
struct Piece {
    Collider* collider;
    Box box;
    double surfaceCells;
};

// The columns of cells a triangle's bounds cover on the ground plan: what rasterising it
// walks, and at most the spans it adds to the height field.
double columnsUnder(const float* a, const float* b, const float* c, float cs) {
    const double x = std::max({a[0], b[0], c[0]}) - std::min({a[0], b[0], c[0]});
    const double z = std::max({a[2], b[2], c[2]}) - std::min({a[2], b[2], c[2]});
    return (std::floor(x / cs) + 1.0) * (std::floor(z / cs) + 1.0);
}

// The grid Recast would lay over `b`: cells across the ground plan, and cells of height.
struct GridSize {
    double columns, rows, layers;
    double cells() const { return columns * rows; }
    bool fits() const { return cells() <= kMaxGridCells && layers <= kMaxGridLayers; }
};
GridSize gridOver(const Box& b, float cs, float ch) {
    return {std::ceil((double(b.max.x) - b.min.x) / cs), std::ceil((double(b.max.z) - b.min.z) / cs),
            std::ceil((double(b.max.y) - b.min.y + ch) / ch)};
}

// A level that would need more cells than the build may use is refused, naming the piece
// that takes the most: the crate flung far out, the wall too long, the floor laid a
// thousand times over.
void checkGrid(const std::vector<Piece>& pieces, const std::string& file, float cs, float ch) {
    Box all;
    double surface = 0.0;
    for (auto& p : pieces) {
        all.add(p.box);
        surface += p.surfaceCells;
    }
    const GridSize size = gridOver(all, cs, ch);
    if (surface > kMaxSurfaceCells) {
        const Piece* most = &pieces.front();
        for (auto& p : pieces)
            if (p.surfaceCells > most->surfaceCells) most = &p;
        throw ContentError(file, most->collider->object().path(), "",
                           format("the level's surfaces cover {0} navigation cells of {1} m, more than the {2} the mesh "
                                  "build may use; this object covers {3} of them",
                                  formatNumber(surface, "0"), formatNumber(cs, "0.###"),
                                  formatNumber(kMaxSurfaceCells, "0"), formatNumber(most->surfaceCells, "0")));
    }
    if (size.fits()) return;
    const bool tooWide = size.cells() > kMaxGridCells;
    auto onEdge = [&](const Box& b) {
        if (tooWide) return b.min.x == all.min.x || b.max.x == all.max.x || b.min.z == all.min.z || b.max.z == all.max.z;
        return b.min.y == all.min.y || b.max.y == all.max.y;
    };
    // Where most of the level is: its surfaces' middle, weighted by the cells they cover.
    Vec3 middle{};
    double weight = 0.0;
    for (auto& p : pieces) {
        const double w = std::max(p.surfaceCells, 1.0);
        middle = middle + (p.box.min + p.box.max) * static_cast<float>(0.5 * w);
        weight += w;
    }
    middle = middle * static_cast<float>(1.0 / weight);
    // Only pieces on the edge can shrink the grid; a few of them tell which one does most.
    // Of those whose removal would make it fit, the one farthest from the rest is to blame
    // (a crate flung out, rather than the floor it was flung from).
    const Collider* blamed = pieces.front().collider;
    std::pair<double, double> best{std::numeric_limits<double>::infinity(), 0.0};
    int tried = 0;
    for (size_t i = 0; i < pieces.size() && tried < 16; ++i) {
        if (!onEdge(pieces[i].box)) continue;
        ++tried;
        Box rest;
        for (size_t j = 0; j < pieces.size(); ++j)
            if (j != i) rest.add(pieces[j].box);
        const GridSize without = pieces.size() > 1 ? gridOver(rest, cs, ch) : GridSize{0, 0, 0};
        const double left = without.fits() ? 0.0 : tooWide ? without.cells() : without.layers;
        const double away = -Vec3::distance((pieces[i].box.min + pieces[i].box.max) * 0.5f, middle);
        if (std::pair{left, away} < best) {
            best = {left, away};
            blamed = pieces[i].collider;
        }
    }
    const std::string reason =
        tooWide ? format("the level's ground plan is {0} m × {1} m, {2} × {3} navigation cells of {4} m: more than the {5} "
                         "cells the mesh build may use, and this object stretches it the most",
                         formatNumber(double(all.max.x) - all.min.x, "0.#"), formatNumber(double(all.max.z) - all.min.z, "0.#"),
                         formatNumber(size.columns, "0"), formatNumber(size.rows, "0"), formatNumber(cs, "0.###"),
                         formatNumber(kMaxGridCells, "0"))
                : format("the level is {0} m tall, {1} navigation cells of {2} m: more than the {3} a navigation mesh can "
                         "hold, and this object stretches it the most",
                         formatNumber(double(all.max.y) - all.min.y, "0.#"), formatNumber(size.layers, "0"),
                         formatNumber(ch, "0.###"), formatNumber(kMaxGridLayers, "0"));
    throw ContentError(file, blamed->object().path(), "", reason);
}

float settingFloat(World& w, const char* key, float fallback, float lo, float hi) {
    nlohmann::json v = w.content().setting(std::string("navigation.") + key, nullptr);
    if (v.is_null()) return fallback;
    if (v.is_number()) {
        float f = v.get<float>();
        if (f >= lo && f <= hi) return f;
    }
    w.log().error(format("settings.json: navigation.{0}: expected a number from {1} to {2}, got {3}; using {4}", key,
                         formatNumber(lo, "0.###"), formatNumber(hi, "0.###"), shortened(v.dump()),
                         formatNumber(fallback, "0.###")));
    return fallback;
}

}  // namespace

// ---- building ---------------------------------------------------------------------------

namespace {

// The grid's cells: `cs` across, `ch` high.
struct Cells {
    float cs, ch;
};
Cells cellsFor(const NavMeshSettings& s) {
    const float cs = s.cellSize > 0.f ? s.cellSize : std::max(0.05f, s.agentRadius / 2.5f);
    return {cs, s.cellHeight > 0.f ? s.cellHeight : cs * 0.5f};
}

// The level's triangles in world space as Recast takes them, and each collider's part.
struct LevelGeometry {
    std::vector<float> verts;  // x, y, z
    std::vector<int> tris;     // three vertex indices each, turned up
    std::vector<Piece> pieces;
    int vertexCount() const { return static_cast<int>(verts.size() / 3); }
    int triangleCount() const { return static_cast<int>(tris.size() / 3); }
};

// Adds one collider's triangles. Geometry farther out than a level may lie is refused here,
// naming the collider, before any grid is sized from it.
void addCollider(LevelGeometry& level, Collider& c, float cs, const std::string& sceneFile) {
    std::vector<Vec3> local;
    std::vector<int> localIdx;
    c.localTriangles(local, localIdx);
    const int base = level.vertexCount();
    const Transform& t = c.transform();
    Piece piece{&c, {}, 0.0};
    float far = 0.f;
    for (Vec3 v : local) {
        Vec3 wv = t.transformPoint(v);
        // NaN, from an infinite scale, counts as farthest of all.
        const float away = std::max({std::fabs(wv.x), std::fabs(wv.y), std::fabs(wv.z)});
        far = std::isnan(away) ? away : std::max(far, away);
        piece.box.add(wv);
        level.verts.insert(level.verts.end(), {wv.x, wv.y, wv.z});
    }
    if (!(far <= kWorldHalfExtent))
        throw ContentError(sceneFile, c.object().path(), "",
                           format("its {0} reaches {1} m from the origin; level geometry must lie within {2} m of it "
                                  "on every axis",
                                  c.type() ? c.type()->name : std::string("collider"),
                                  std::isfinite(far) ? formatNumber(far, "0.#") : std::string("infinitely far"),
                                  formatNumber(kWorldHalfExtent, "0")));
    for (size_t i = 0; i + 2 < localIdx.size(); i += 3) {
        int a = base + localIdx[i], b = base + localIdx[i + 1], d = base + localIdx[i + 2];
        // Faces are judged walkable by their upward normal; a face turned down (the
        // underside of a box) is taken as turned up, inside the solid anyway.
        const float* p0 = &level.verts[static_cast<size_t>(a) * 3];
        const float* p1 = &level.verts[static_cast<size_t>(b) * 3];
        const float* p2 = &level.verts[static_cast<size_t>(d) * 3];
        float e0x = p1[0] - p0[0], e0z = p1[2] - p0[2], e1x = p2[0] - p0[0], e1z = p2[2] - p0[2];
        float ny = e0z * e1x - e0x * e1z;
        if (ny < 0.f) std::swap(b, d);
        level.tris.insert(level.tris.end(), {a, b, d});
        piece.surfaceCells += columnsUnder(p0, p1, p2, cs);
    }
    if (!local.empty()) level.pieces.push_back(piece);
}

LevelGeometry gatherLevelGeometry(World& world, float cs, const std::string& sceneFile) {
    LevelGeometry level;
    for (Collider* c : world.findAll<Collider>())
        if (isLevelGeometry(*c)) addCollider(level, *c, cs, sceneFile);
    return level;
}

// Recast's settings for the agent and the level's bounds.
rcConfig recastConfig(const NavMeshSettings& s, Cells cells, const LevelGeometry& level) {
    rcConfig cfg{};
    cfg.cs = cells.cs;
    cfg.ch = cells.ch;
    cfg.walkableSlopeAngle = s.agentSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    cfg.detailSampleDist = cfg.cs * 6.f;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(level.verts.data(), level.vertexCount(), cfg.bmin, cfg.bmax);
    // Recast rounds surface heights up to the next cell boundary. Starting the grid a
    // hair less than a cell low puts boundaries just above surfaces on the cell grid
    // (a floor at 0 with its underside at -1), so agents stand on the floor, not a cell
    // above it.
    cfg.bmin[1] -= cfg.ch - 0.002f;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    return cfg;
}

// Recast's steps from the triangles to the polygon and detail meshes. Returns the step that
// failed, or null.
const char* buildPolygons(rcContext* ctx, const rcConfig& cfg, const LevelGeometry& level, RecastParts& r) {
    const int nverts = level.vertexCount(), ntris = level.triangleCount();
    r.solid = rcAllocHeightfield();
    if (!r.solid || !rcCreateHeightfield(ctx, *r.solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return "the height field";
    std::vector<unsigned char> areas(static_cast<size_t>(ntris), 0);
    rcMarkWalkableTriangles(ctx, cfg.walkableSlopeAngle, level.verts.data(), nverts, level.tris.data(), ntris,
                            areas.data());
    if (!rcRasterizeTriangles(ctx, level.verts.data(), nverts, level.tris.data(), areas.data(), ntris, *r.solid,
                              cfg.walkableClimb))
        return "rasterising";
    rcFilterLowHangingWalkableObstacles(ctx, cfg.walkableClimb, *r.solid);
    rcFilterLedgeSpans(ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid);
    rcFilterWalkableLowHeightSpans(ctx, cfg.walkableHeight, *r.solid);
    r.chf = rcAllocCompactHeightfield();
    if (!r.chf || !rcBuildCompactHeightfield(ctx, cfg.walkableHeight, cfg.walkableClimb, *r.solid, *r.chf))
        return "the compact height field";
    if (!rcErodeWalkableArea(ctx, cfg.walkableRadius, *r.chf)) return "eroding by the agent radius";
    if (!rcBuildDistanceField(ctx, *r.chf)) return "the distance field";
    if (!rcBuildRegions(ctx, *r.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return "the regions";
    r.contours = rcAllocContourSet();
    if (!r.contours || !rcBuildContours(ctx, *r.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *r.contours))
        return "the contours";
    r.poly = rcAllocPolyMesh();
    if (!r.poly || !rcBuildPolyMesh(ctx, *r.contours, cfg.maxVertsPerPoly, *r.poly)) return "the polygons";
    r.detail = rcAllocPolyMeshDetail();
    if (!r.detail ||
        !rcBuildPolyMeshDetail(ctx, *r.poly, *r.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *r.detail))
        return "the detail mesh";
    return nullptr;
}

// What Detour needs to make its mesh from Recast's; every polygon is marked walkable.
dtNavMeshCreateParams detourParams(RecastParts& r, const rcConfig& cfg, const NavMeshSettings& s) {
    for (int i = 0; i < r.poly->npolys; ++i) r.poly->flags[i] = kWalkFlag;
    dtNavMeshCreateParams p{};
    p.verts = r.poly->verts;
    p.vertCount = r.poly->nverts;
    p.polys = r.poly->polys;
    p.polyAreas = r.poly->areas;
    p.polyFlags = r.poly->flags;
    p.polyCount = r.poly->npolys;
    p.nvp = r.poly->nvp;
    p.detailMeshes = r.detail->meshes;
    p.detailVerts = r.detail->verts;
    p.detailVertsCount = r.detail->nverts;
    p.detailTris = r.detail->tris;
    p.detailTriCount = r.detail->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentClimb;
    std::copy(r.poly->bmin, r.poly->bmin + 3, p.bmin);
    std::copy(r.poly->bmax, r.poly->bmax + 3, p.bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    return p;
}

}  // namespace

const char* NavMesh::Impl::createDetour(dtNavMeshCreateParams params, float maxAgentRadius, int agentCount) {
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize))
        return "the Detour mesh data";
    mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        release();
        return "the Detour mesh";
    }
    query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh, 2048))) {
        release();
        return "the mesh query";
    }
    int size = kInitialAgents;
    while (size < agentCount) size *= 2;
    crowdRadius = std::max(maxAgentRadius, 1.f);
    crowd = makeCrowd(size, crowdRadius);
    if (!crowd) {
        release();
        return "the crowd";
    }
    capacity = size;
    // Avoidance sampling: enough for a pack of zombies, cheap enough for eighty of them.
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(kFullAvoidance);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(kFullAvoidance, &avoid);
    // Far off, one ring at one depth: a quarter of the samples, and at that distance a
    // zombie that brushes past another instead of side-stepping it looks the same.
    avoid.adaptiveRings = 1;
    avoid.adaptiveDepth = 1;
    crowd->setObstacleAvoidanceParams(kCoarseAvoidance, &avoid);
    return nullptr;
}

bool NavMesh::build() {
    for (NavAgent* a : impl_->agents) a->agentIndex_ = -1;
    impl_->release();

    const Cells cells = cellsFor(settings_);
    const SceneAsset* scene = world_.scenes().active();
    const std::string sceneFile = scene ? scene->file : "";
    const LevelGeometry level = gatherLevelGeometry(world_, cells.cs, sceneFile);
    if (level.tris.empty()) return false;
    checkGrid(level.pieces, sceneFile, cells.cs, cells.ch);

    auto fail = [&](const char* stage) {
        world_.log().error(std::string("Navigation: building the navigation mesh failed at ") + stage);
        return false;
    };
    const rcConfig cfg = recastConfig(settings_, cells, level);
    RecastParts r;
    if (const char* stage = buildPolygons(&impl_->ctx, cfg, level, r)) return fail(stage);
    if (r.poly->npolys == 0) return false;  // nothing walkable

    float maxRadius = settings_.agentRadius * 2.f;
    for (NavAgent* a : impl_->agents) maxRadius = std::max(maxRadius, a->radius);
    if (const char* stage = impl_->createDetour(detourParams(r, cfg, settings_), maxRadius, static_cast<int>(impl_->agents.size()))) return fail(stage);
    impl_->polygons = r.poly->npolys;
    std::vector<NavAgent*> waiting = impl_->agents;
    for (NavAgent* a : waiting) placeAgent(*a);
    return true;
}

void NavMesh::onSceneUnloading() {}

void NavMesh::onSceneLoaded() {
    NavMeshSettings s;
    s.agentRadius = settingFloat(world_, "agentRadius", s.agentRadius, 0.05f, 10.f);
    s.agentHeight = settingFloat(world_, "agentHeight", s.agentHeight, 0.1f, 20.f);
    s.agentClimb = settingFloat(world_, "agentClimb", s.agentClimb, 0.f, 10.f);
    s.agentSlope = settingFloat(world_, "agentSlope", s.agentSlope, 0.f, 89.f);
    // Finer cells follow walls more closely and take longer to build (0: from the radius).
    s.cellSize = settingFloat(world_, "cellSize", 0.f, 0.f, 2.f);
    s.avoidanceNear = settingFloat(world_, "avoidanceNear", s.avoidanceNear, 0.f, 10000.f);
    s.avoidanceFar = std::max(s.avoidanceNear, settingFloat(world_, "avoidanceFar", s.avoidanceFar, 0.f, 10000.f));
    settings_ = s;
    build();
}

// ---- agents -----------------------------------------------------------------------------

namespace {

// The speed an agent may have now: its own, or less when it must brake to stop within
// its stopping distance (the crowd only slows down on the last couple of radii).
float allowedSpeed(const NavAgent& a, bool braking, float remaining) {
    // A stopped agent keeps its slot and its path; a top speed of zero holds it there.
    if (a.isStopped) return 0.f;
    float v = std::max(a.speed, 0.f);
    if (!braking) return v;
    // The highest speed from which the agent can still stop in the room left is sqrt(2 *
    // acceleration * room). With acceleration 8, a stopping distance of 1 and 1.25 remaining, the
    // room is 0.25 and the limit is 2. The floor of 0.1 keeps it creeping forward, so that it
    // reaches the arrival test instead of stalling just short.
    float room = std::max(0.f, remaining - std::max(a.stoppingDistance, 0.f));
    return std::min(v, std::max(std::sqrt(2.f * std::max(a.acceleration, 0.f) * room), 0.1f));
}

dtCrowdAgentParams paramsOf(const NavAgent& a, float maxSpeed, int avoidance) {
    dtCrowdAgentParams p{};
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.f);
    p.maxSpeed = maxSpeed;
    p.collisionQueryRange = p.radius * 12.f;
    p.pathOptimizationRange = p.radius * 30.f;
    p.separationWeight = 2.f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION |
                    (avoidance < 2 ? DT_CROWD_OBSTACLE_AVOIDANCE : 0);
    p.obstacleAvoidanceType = avoidance == 1 ? kCoarseAvoidance : kFullAvoidance;
    p.queryFilterType = 0;
    return p;
}

Vec3 vec(const float* f) { return {f[0], f[1], f[2]}; }

}  // namespace

// Enabling twice does not list an agent twice. Without a mesh, placeAgent returns at once and the
// agent waits in the list for build.
void NavMesh::addAgent(NavAgent& a) {
    if (std::find(impl_->agents.begin(), impl_->agents.end(), &a) == impl_->agents.end()) impl_->agents.push_back(&a);
    placeAgent(a);
}

// May be called again for an agent already removed: the index is then -1, so the crowd is not
// touched and nothing is erased.
void NavMesh::removeAgent(NavAgent& a) {
    if (a.agentIndex_ >= 0 && impl_->crowd) impl_->crowd->removeAgent(a.agentIndex_);
    a.agentIndex_ = -1;
    a.velocity_ = {};
    std::erase(impl_->agents, &a);
}

void NavMesh::placeAgent(NavAgent& a) {
    if (!impl_->crowd) return;
    if (a.agentIndex_ >= 0) impl_->crowd->removeAgent(a.agentIndex_);
    a.agentIndex_ = -1;
    Vec3 pos = a.transform().position();
    dtCrowdAgentParams p = paramsOf(a, allowedSpeed(a, false, 0.f), a.avoidance_);
    p.userData = &a;
    int idx = impl_->crowd->addAgent(&pos.x, &p);
    if (idx < 0 && impl_->growCrowd()) idx = impl_->crowd->addAgent(&pos.x, &p);
    if (idx < 0) {
        world_.log().error(format("Navigation: no room for the agent on '{0}' ({1} agents on the crowd)",
                                  a.object().path(), impl_->capacity));
        return;
    }
    a.agentIndex_ = idx;
    const dtCrowdAgent* ag = impl_->crowd->getAgent(idx);
    a.simPosition_ = ag->state == DT_CROWDAGENT_STATE_WALKING ? vec(ag->npos) : pos;
    a.lastWritten_ = pos;
    a.lastParams_ = {p.maxSpeed, a.acceleration, a.radius, a.height, static_cast<float>(a.avoidance_)};
}

bool NavMesh::agentOnMesh(const NavAgent& a) const {
    if (a.agentIndex_ < 0 || !impl_->crowd) return false;
    const dtCrowdAgent* ag = impl_->crowd->getAgent(a.agentIndex_);
    return ag && ag->active && ag->state == DT_CROWDAGENT_STATE_WALKING;
}

bool NavMesh::nearestPoly(Vec3 p, Vec3 halfExtents, Vec3& out, unsigned int& ref) const {
    if (!impl_->query) return false;
    for (const Impl::Nearest& n : impl_->nearest)
        if (n.used && n.p == p && n.halfExtents == halfExtents) {
            out = n.out;
            ref = static_cast<unsigned int>(n.ref);
            return n.ref != 0;
        }
    dtPolyRef r = 0;
    float nearest[3];
    if (dtStatusFailed(impl_->query->findNearestPoly(&p.x, &halfExtents.x, &impl_->filter, &r, nearest))) r = 0;
    Impl::Nearest& slot = impl_->nearest[impl_->nextNearest];
    impl_->nextNearest = (impl_->nextNearest + 1) % impl_->nearest.size();
    slot = {p, halfExtents, r ? vec(nearest) : Vec3{}, r, true};
    if (!r) return false;
    out = slot.out;
    ref = static_cast<unsigned int>(r);
    return true;
}

bool NavMesh::requestDestination(NavAgent& a, Vec3 target) {
    if (!agentOnMesh(a)) return false;
    // The crowd's box follows from the largest radius given to init: for 1 it reaches 2 units each
    // way in x and z and 1.5 in y. A target farther from the mesh than that is refused.
    const float* ext = impl_->crowd->getQueryHalfExtents();
    Vec3 onMesh;
    unsigned int ref = 0;
    if (!nearestPoly(target, vec(ext), onMesh, ref)) return false;
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(a.agentIndex_);
    // Bending needs a finished plan that is still being followed. A target that shifts by 0.3
    // bends the path, one that shifts by 1.5 plans again. target_ follows each bend, so the limit
    // applies to each step and not to the sum of many.
    if (a.hasPath_ && !a.arrived_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
        Vec3::distance(onMesh, a.target_) < kNudge) {
        // A chase re-aims at a target that moved a little every frame: bend the end of
        // the planned corridor instead of planning again from scratch.
        if (ag->corridor.moveTargetPosition(&onMesh.x, impl_->query, &impl_->filter)) {
            // The corridor may stop short of the requested point, so its real end is what gets
            // recorded. The crowd's own target fields are updated along with it, to keep them in
            // step with the corridor.
            const float* end = ag->corridor.getTarget();
            std::copy(end, end + 3, ag->targetPos);
            ag->targetRef = ag->corridor.getLastPoly();
            a.target_ = vec(end);
            return true;
        }
    }
    // Also reached when the bend fails. The crowd plans during its updates, so the path is not
    // ready when this returns.
    if (!impl_->crowd->requestMoveTarget(a.agentIndex_, ref, &onMesh.x)) return false;
    a.target_ = onMesh;
    return true;
}

void NavMesh::stopAgent(NavAgent& a) {
    if (a.agentIndex_ >= 0 && impl_->crowd) impl_->crowd->resetMoveTarget(a.agentIndex_);
}

bool NavMesh::warpAgent(NavAgent& a, Vec3 position) {
    if (!impl_->crowd) return false;
    const float* ext = impl_->crowd->getQueryHalfExtents();
    Vec3 onMesh;
    unsigned int ref = 0;
    if (!nearestPoly(position, vec(ext), onMesh, ref)) return false;
    // Moved first, because placeAgent reads the position from the transform.
    a.transform().setPosition(onMesh);
    placeAgent(a);
    return agentOnMesh(a);
}

bool NavMesh::findPath(Vec3 from, Vec3 to, std::vector<Vec3>& corners) const {
    corners.clear();
    if (!impl_->query) return false;
    const float ext[3] = {2.f, 4.f, 2.f};
    dtPolyRef start = 0, end = 0;
    float a[3], b[3];
    if (dtStatusFailed(impl_->query->findNearestPoly(&from.x, ext, &impl_->filter, &start, a)) || !start) return false;
    if (dtStatusFailed(impl_->query->findNearestPoly(&to.x, ext, &impl_->filter, &end, b)) || !end) return false;
    constexpr int kMaxPolys = 256;
    dtPolyRef polys[kMaxPolys];
    int count = 0;
    if (dtStatusFailed(impl_->query->findPath(start, end, a, b, &impl_->filter, polys, &count, kMaxPolys)) || count == 0)
        return false;
    // A partial way ends at the polygon nearest the goal: head for the nearest point there.
    if (polys[count - 1] != end) impl_->query->closestPointOnPoly(polys[count - 1], b, b, nullptr);
    constexpr int kMaxCorners = 64;
    float points[kMaxCorners * 3];
    int n = 0;
    if (dtStatusFailed(impl_->query->findStraightPath(a, b, polys, count, points, nullptr, nullptr, &n, kMaxCorners)))
        return false;
    for (int i = 0; i < n; ++i) corners.push_back(vec(&points[i * 3]));
    return !corners.empty();
}

bool NavMesh::samplePosition(Vec3 near, float maxDistance, Vec3& out) const {
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // distances.
    if (!impl_->query || !(maxDistance > 0.f) || !std::isfinite(maxDistance)) return false;
    if (!std::isfinite(near.x) || !std::isfinite(near.y) || !std::isfinite(near.z)) return false;
    Vec3 found;
    unsigned int ref = 0;
    // With maxDistance 2, a point 1.5 away on each axis lies in this box but about 2.6 from the
    // centre, which the check below refuses.
    if (!nearestPoly(near, {maxDistance, maxDistance, maxDistance}, found, ref)) return false;
    // The search box is a cube; the answer must lie inside the sphere.
    if (Vec3::distance(found, near) > maxDistance) return false;
    out = found;
    return true;
}

bool NavMesh::reachable(Vec3 from, Vec3 to, float maxDistance) const {
    Vec3 a, b;
    unsigned int startRef = 0, endRef = 0;
    const Vec3 ext{maxDistance, maxDistance, maxDistance};
    if (!nearestPoly(from, ext, a, startRef) || !nearestPoly(to, ext, b, endRef)) return false;
    if (Vec3::distance(a, from) > maxDistance || Vec3::distance(b, to) > maxDistance) return false;
    // A level's mesh has a few hundred polygons; a corridor of them all is the most a path needs.
    std::vector<dtPolyRef> path(static_cast<size_t>(std::max(impl_->polygons, 1)) + 1u);
    int count = 0;
    dtStatus st = impl_->query->findPath(startRef, endRef, &a.x, &b.x, &impl_->filter, path.data(), &count,
                                         static_cast<int>(path.size()));
    // A partial path ends at the polygon nearest the goal that can be reached: not there.
    return dtStatusSucceed(st) && !(st & DT_PARTIAL_RESULT) && count > 0 && path[static_cast<size_t>(count) - 1] == endRef;
}

// Adds up the legs from the agent through the corners the crowd has prepared: from (0,0,0) by
// (3,0,0) to an end at (3,0,4) gives 3 + 4 = 7. The crowd keeps just a few corners, so on a long
// path the rest is estimated and can come out too short. The agent must hold a slot.
float NavMesh::pathLength(const NavAgent& a) const {
    const dtCrowdAgent* ag = impl_->crowd->getAgent(a.agentIndex_);
    Vec3 p = vec(ag->npos);
    float sum = 0.f;
    for (int i = 0; i < ag->ncorners; ++i) {
        Vec3 c = vec(&ag->cornerVerts[i * 3]);
        sum += Vec3::distance(p, c);
        p = c;
        if (ag->cornerFlags[i] & DT_STRAIGHTPATH_END) return sum;
    }
    // Beyond the corners the crowd looks ahead to: the straight line to the goal.
    return sum + Vec3::distance(p, a.target_);
}

int NavMesh::avoidanceLevel(const NavAgent& a) const { return a.avoidance_; }

int NavMesh::wantedAvoidance(const NavAgent& a, Vec3 focus) const {
    const float near = settings_.avoidanceNear, far = settings_.avoidanceFar;
    auto levelAt = [&](float d) { return d < near ? 0 : d < far ? 1 : 2; };
    float d = Vec3::distance(a.transform().position(), focus);
    int want = levelAt(d);
    if (want > a.avoidance_ && levelAt(d - kAvoidanceBand) == a.avoidance_) return a.avoidance_;
    if (want < a.avoidance_ && levelAt(d + kAvoidanceBand) == a.avoidance_) return a.avoidance_;
    return want;
}

void NavMesh::partOverlaps() {
    // The crowd resolves contacts with a few rounds of pushes among each agent's nearest
    // neighbours; in a dense crowd jammed in a lane that leaves some pairs standing inside
    // each other, walking as one. A pair nearer than half their radii apart is parted here,
    // each taking half the way along the mesh. Pairs are found by a sweep along x over the
    // active agents (in slot order, then x: the same every run), each pair once.
    dtCrowd& crowd = *impl_->crowd;
    std::vector<dtCrowdAgent*> active(static_cast<size_t>(std::max(impl_->capacity, 1)));
    active.resize(static_cast<size_t>(crowd.getActiveAgents(active.data(), static_cast<int>(active.size()))));
    std::erase_if(active, [](const dtCrowdAgent* a) { return a->state != DT_CROWDAGENT_STATE_WALKING; });
    float widest = 0.f;
    for (const dtCrowdAgent* a : active) widest = std::max(widest, a->params.radius);
    std::stable_sort(active.begin(), active.end(), [](const dtCrowdAgent* a, const dtCrowdAgent* b) { return a->npos[0] < b->npos[0]; });
    const float sweep = 2.f * widest * kOverlapShare * kPartTo;
    for (size_t i = 0; i < active.size(); ++i) {
        dtCrowdAgent* a = active[i];
        for (size_t j = i + 1; j < active.size() && active[j]->npos[0] - a->npos[0] <= sweep; ++j) {
            dtCrowdAgent* b = active[j];
            const float reach = (a->params.radius + b->params.radius) * kOverlapShare;
            Vec3 apart{b->npos[0] - a->npos[0], 0.f, b->npos[2] - a->npos[2]};
            const float d = apart.length();
            if (d >= reach || std::abs(b->npos[1] - a->npos[1]) > std::max(a->params.height, b->params.height)) continue;
            // Right on top of each other: across the first one's way, or along x standing.
            if (d > 1e-4f) {
                apart = apart * (1.f / d);
            } else {
                const Vec3 across{a->vel[2], 0.f, -a->vel[0]};
                apart = across.length() > 1e-4f ? across.normalized() : Vec3{1.f, 0.f, 0.f};
            }
            const float half = (reach * kPartTo - d) * 0.5f;
            const Vec3 pa{a->npos[0] - apart.x * half, a->npos[1], a->npos[2] - apart.z * half};
            const Vec3 pb{b->npos[0] + apart.x * half, b->npos[1], b->npos[2] + apart.z * half};
            a->corridor.movePosition(&pa.x, impl_->query, &impl_->filter);
            std::copy(a->corridor.getPos(), a->corridor.getPos() + 3, a->npos);
            b->corridor.movePosition(&pb.x, impl_->query, &impl_->filter);
            std::copy(b->corridor.getPos(), b->corridor.getPos() + 3, b->npos);
        }
    }
}

void NavMesh::keepOutOf(NavAgent& a, Vec3 centre, float radius) {
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(a.agentIndex_);
    const Vec3 at = vec(ag->npos);
    Vec3 away{at.x - centre.x, 0.f, at.z - centre.z};
    const float d = away.length();
    if (d >= radius) return;
    if (d > 1e-4f) {
        away = away * (1.f / d);
    } else {
        // Right on the centre: back along the way it came, or any fixed way.
        const Vec3 v{-ag->vel[0], 0.f, -ag->vel[2]};
        away = v.length() > 1e-4f ? v.normalized() : Vec3{0.f, 0.f, 1.f};
    }
    const Vec3 out{centre.x + away.x * radius, at.y, centre.z + away.z * radius};
    ag->corridor.movePosition(&out.x, impl_->query, &impl_->filter);
    std::copy(ag->corridor.getPos(), ag->corridor.getPos() + 3, ag->npos);
    // What was left of its way in goes, so it does not lean on the edge and bounce.
    for (float* v : {ag->vel, ag->nvel, ag->dvel}) {
        const float in = v[0] * away.x + v[2] * away.z;
        if (in < 0.f) {
            v[0] -= away.x * in;
            v[2] -= away.z * in;
        }
    }
}

void NavMesh::onPhase(FramePhase phase) {
    if (phase != FramePhase::Navigation || !impl_->crowd) return;
    float dt = world_.time().deltaTime();
    dtCrowd& crowd = *impl_->crowd;
    const SceneObject* focus = focus_.get();
    const Vec3 focusAt = focus ? focus->transform().position() : Vec3{};
    std::vector<NavAgent*> agents = impl_->agents;
    for (NavAgent* a : agents) {
        if (a->agentIndex_ < 0) continue;
        // An object moved by code since the last frame takes its agent with it.
        Vec3 pos = a->transform().position();
        if (a->updatePosition && Vec3::distance(pos, a->lastWritten_) > 1e-3f) {
            dtCrowdAgent* ag = crowd.getEditableAgent(a->agentIndex_);
            if (Vec3::distance(pos, a->lastWritten_) < kNudge && agentOnMesh(*a)) {
                // A push (physics, a script): slide along the mesh and keep the path.
                ag->corridor.movePosition(&pos.x, impl_->query, &impl_->filter);
                std::copy(ag->corridor.getPos(), ag->corridor.getPos() + 3, ag->npos);
            } else {
                // A jump: start again from the new place, towards the same destination.
                bool had = a->hasPath_ && !a->arrived_;
                placeAgent(*a);
                if (had) requestDestination(*a, a->destination_);
            }
            a->lastWritten_ = pos;
        }
        float speedNow = allowedSpeed(*a, a->hasPath_ && !a->arrived_, a->remaining_);
        a->avoidance_ = focus ? wantedAvoidance(*a, focusAt) : 0;
        std::array<float, 5> now{speedNow, a->acceleration, a->radius, a->height, static_cast<float>(a->avoidance_)};
        if (now != a->lastParams_) {
            dtCrowdAgentParams p = paramsOf(*a, speedNow, a->avoidance_);
            p.userData = a;
            crowd.updateAgentParameters(a->agentIndex_, &p);
            a->lastParams_ = now;
        }
    }
    if (dt > 0.f) {
        crowd.update(dt, nullptr);
        partOverlaps();
    }
    const SceneObject* clearOf = keepClear_.get();
    const Vec3 clearAt = clearOf ? clearOf->transform().position() : Vec3{};
    for (NavAgent* a : agents) {
        if (a->agentIndex_ < 0) continue;
        const dtCrowdAgent* ag = crowd.getAgent(a->agentIndex_);
        if (!ag || !ag->active) continue;
        if (clearOf && ag->state == DT_CROWDAGENT_STATE_WALKING) keepOutOf(*a, clearAt, keepClearRadius_ + a->radius);
        a->simPosition_ = vec(ag->npos);
        a->velocity_ = vec(ag->vel);
        if (a->hasPath_ && !a->arrived_) {
            if (ag->targetState == DT_CROWDAGENT_TARGET_VALID || ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH ||
                ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING || ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE)
                a->remaining_ = ag->targetState == DT_CROWDAGENT_TARGET_VALID ? pathLength(*a)
                                                                               : Vec3::distance(a->simPosition_, a->target_);
            if (ag->targetState == DT_CROWDAGENT_TARGET_VALID && a->remaining_ <= std::max(a->stoppingDistance, 0.05f)) {
                // Arrived: the crowd stops steering; the agent brakes where it is.
                crowd.resetMoveTarget(a->agentIndex_);
                a->arrived_ = true;
            }
        } else if (a->hasPath_) {
            a->remaining_ = Vec3::distance(a->simPosition_, a->target_);
        }
        if (a->updatePosition) {
            a->transform().setPosition(a->simPosition_);
            a->lastWritten_ = a->simPosition_;
        }
        Vec3 flat{a->velocity_.x, 0.f, a->velocity_.z};
        if (a->updateRotation && flat.length() > 0.1f && dt > 0.f) {
            Quat want = Quat::lookRotation(flat.normalized());
            Quat have = a->transform().rotation();
            float angle = Quat::angle(have, want);
            float step = a->angularSpeed * dt;
            a->transform().setRotation(angle <= step || angle < 1e-3f ? want : Quat::slerp(have, want, step / angle));
        }
    }
}

}  // namespace lw

LW_REGISTER_SERVICE(Navigation, 300, [](lw::World& w) { w.addService(std::make_unique<lw::NavMesh>(w)); });
