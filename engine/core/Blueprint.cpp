#include "engine/core/Blueprint.h"

#include <nlohmann/json.hpp>

#include "engine/core/CompileContext.h"
#include "engine/core/Component.h"
#include "engine/core/ContentError.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/InstanceContext.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

namespace lw {

namespace {

const char* const kNodeKeys[] = {"name", "tag", "layer", "active", "position", "rotation",
                                 "scale", "components", "children", "template"};

bool isNodeKey(const std::string& k) {
    for (auto* n : kNodeKeys)
        if (k == n) return true;
    return false;
}

}  // namespace

void CompileContext::fail(const std::string& reason) const {
    throw ContentError(file_, objectPath_, field_, reason);
}

int CompileContext::resolveNode(const std::string& path) const {
    int n = blueprint_.findPath(path);
    if (n < 0) fail("no object at path '" + path + "'");
    return n;
}

const std::vector<const TypeInfo*>& CompileContext::nodeTypes(int node) const {
    return blueprint_.nodes_[static_cast<size_t>(node)].types;
}

int Blueprint::findPath(const std::string& path) const {
    if (nodes_.empty()) return -1;
    std::vector<std::string> segs;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string seg = path.substr(start, slash - start);
        if (!seg.empty() && seg != ".") segs.push_back(seg);
        start = slash + 1;
    }
    int cur = -1;
    size_t i = 0;
    if (templateMode_) {
        cur = 0;
    } else {
        if (segs.empty()) return -1;
        for (size_t n = 0; n < nodes_.size(); ++n)
            if (nodes_[n].parent == -1 && nodes_[n].name == segs[0]) {
                cur = static_cast<int>(n);
                break;
            }
        if (cur < 0) return -1;
        i = 1;
    }
    for (; i < segs.size(); ++i) {
        int next = -1;
        for (size_t n = static_cast<size_t>(cur) + 1; n < nodes_.size(); ++n)
            if (nodes_[n].parent == cur && nodes_[n].name == segs[i]) {
                next = static_cast<int>(n);
                break;
            }
        if (next < 0) return -1;
        cur = next;
    }
    return cur;
}

void Blueprint::compileNode(const nlohmann::json& j, int parent, ContentLibrary& library,
                            std::vector<const nlohmann::json*>& sources) {
    std::string parentPath = parent >= 0 ? nodes_[static_cast<size_t>(parent)].path : "";
    auto fail = [&](const std::string& path, const std::string& field, const std::string& why) {
        throw ContentError(file_, path, field, why);
    };
    if (!j.is_object()) fail(parentPath, "", "an object node must be a JSON object, got " + j.dump());

    Node n;
    n.parent = parent;
    if (j.contains("template")) {
        if (!j["template"].is_string()) fail(parentPath, "template", "expected a template name");
        std::string tname = j["template"].get<std::string>();
        n.instanceOf = library.requireTemplate(tname, file_, parentPath, "template", true);
        n.name = tname;
    } else {
        n.name = "Object";
    }
    if (j.contains("name")) {
        if (!j["name"].is_string() || j["name"].get<std::string>().empty() ||
            j["name"].get<std::string>().find('/') != std::string::npos)
            fail(parentPath, "name", "expected a name without '/', got " + j["name"].dump());
        n.name = j["name"].get<std::string>();
    }
    n.path = parentPath.empty() ? n.name : parentPath + "/" + n.name;
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!isNodeKey(it.key())) fail(n.path, it.key(), "unknown object key");

    CompileContext ctx(library, *this, file_);
    ctx.setLocation(n.path, "");
    if (n.instanceOf) {
        const Node& root = n.instanceOf->blueprint()->nodes().front();
        n.tag = root.tag;
        n.layer = root.layer;
        n.position = root.position;
        n.rotation = root.rotation;
        n.scale = root.scale;
        n.active = root.active;
        n.types = root.types;
    }
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) fail(n.path, "tag", "expected a text");
        n.tag = j["tag"].get<std::string>();
    }
    if (j.contains("layer")) {
        const auto& l = j["layer"];
        if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() < 32) n.layer = l.get<int>();
        else if (l.is_string() && library.layerIndex(l.get<std::string>()) >= 0)
            n.layer = library.layerIndex(l.get<std::string>());
        else fail(n.path, "layer", "expected a layer number 0-31 or a layer name from settings, got " + l.dump());
    }
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) fail(n.path, "active", "expected true or false");
        n.active = j["active"].get<bool>();
    }
    if (j.contains("position")) {
        ctx.setLocation(n.path, "position");
        auto v = detail::readFloats(j["position"], ctx, 3, "[x, y, z]");
        n.position = {v[0], v[1], v[2]};
    }
    if (j.contains("rotation")) {
        ctx.setLocation(n.path, "rotation");
        auto v = detail::readFloats(j["rotation"], ctx, 3, "Euler angles [x, y, z] in degrees");
        n.rotation = Quat::euler(v[0], v[1], v[2]);
    }
    if (j.contains("scale")) {
        ctx.setLocation(n.path, "scale");
        auto v = detail::readFloats(j["scale"], ctx, 3, "[x, y, z]");
        n.scale = {v[0], v[1], v[2]};
    }
    if (j.contains("components")) {
        const auto& cs = j["components"];
        if (!cs.is_array()) fail(n.path, "components", "expected a list of components");
        for (auto& c : cs) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                fail(n.path, "components", "each component needs a \"type\"");
            std::string tname = c["type"].get<std::string>();
            const TypeInfo* t = Registry::instance().find(tname);
            if (!t) fail(n.path, "type", "unknown component '" + tname + "'");
            ComponentSpec spec;
            spec.type = t;
            if (c.contains("enabled")) {
                if (!c["enabled"].is_boolean()) fail(n.path, tname + ".enabled", "expected true or false");
                spec.enabled = c["enabled"].get<bool>();
            }
            n.components.push_back(std::move(spec));
            n.types.push_back(t);
        }
    }
    if (templateMode_ && parent < 0 && !nodes_.empty()) fail(n.path, "", "a template has one root object");
    nodes_.push_back(std::move(n));
    sources.push_back(&j);
    int self = static_cast<int>(nodes_.size()) - 1;
    if (j.contains("children")) {
        const auto& ch = j["children"];
        if (!ch.is_array()) fail(nodes_[static_cast<size_t>(self)].path, "children", "expected a list of objects");
        for (auto& c : ch) compileNode(c, self, library, sources);
    }
}

std::unique_ptr<Blueprint> Blueprint::compile(const nlohmann::json& roots, ContentLibrary& library,
                                              const std::string& file, bool templateMode) {
    auto bp = std::unique_ptr<Blueprint>(new Blueprint());
    bp->file_ = file;
    bp->templateMode_ = templateMode;
    if (!roots.is_array()) throw ContentError(file, "", "objects", "expected a list of objects");
    std::vector<const nlohmann::json*> sources;
    for (auto& r : roots) bp->compileNode(r, -1, library, sources);

    // Fields last: a reference may name any object of the tree.
    CompileContext ctx(library, *bp, file);
    for (size_t i = 0; i < bp->nodes_.size(); ++i) {
        Node& n = bp->nodes_[i];
        const nlohmann::json& src = *sources[i];
        if (!src.contains("components")) continue;
        size_t ci = 0;
        for (auto& c : src["components"]) {
            ComponentSpec& spec = n.components[ci++];
            for (auto it = c.begin(); it != c.end(); ++it) {
                if (it.key() == "type" || it.key() == "enabled") continue;
                ctx.setLocation(n.path, spec.type->name + "." + it.key());
                const FieldInfo* f = spec.type->field(it.key());
                if (!f) ctx.fail("component '" + spec.type->name + "' has no field '" + it.key() + "'");
                spec.fields.push_back(f->compile(it.value(), ctx));
            }
        }
    }
    return bp;
}

void Blueprint::build(World& world, SceneObject* parent, std::vector<SceneObject*>& roots) const {
    std::vector<SceneObject*> local(nodes_.size(), nullptr);
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        SceneObject* p = n.parent >= 0 ? local[static_cast<size_t>(n.parent)] : parent;
        SceneObject* o;
        if (n.instanceOf) {
            std::vector<SceneObject*> inner;
            n.instanceOf->blueprint()->build(world, p, inner);
            o = inner.front();
        } else {
            o = world.createBuildingObject(n.name, p);
        }
        o->setName(n.name);
        o->setTag(n.tag);
        o->setLayer(n.layer);
        o->activeSelf_ = n.active;
        o->transform().setLocalPosition(n.position);
        o->transform().setLocalRotation(n.rotation);
        o->transform().setLocalScale(n.scale);
        for (auto& spec : n.components) {
            auto c = spec.type->create();
            c->type_ = spec.type;
            c->wantsUpdate_ = spec.type->wantsUpdate;
            c->enabled_ = spec.enabled;
            o->attach(std::move(c));
        }
        local[i] = o;
        if (n.parent < 0) roots.push_back(o);
    }
    InstanceContext ic(world, local);
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        if (n.components.empty()) continue;
        SceneObject* o = local[i];
        // The node's own components follow those of the template it instances.
        size_t first = o->components_.size() - n.components.size();
        for (size_t ci = 0; ci < n.components.size(); ++ci)
            for (auto& f : n.components[ci].fields) f(*o->components_[first + ci], ic);
    }
}

}  // namespace lw
