/*
 * Turns the JSON of a scene or template into a flat list of nodes, then builds live objects from
 * that list. compileNode walks the tree depth first, storing nodes with their parent's index and
 * queuing component fields as sources; compile turns those sources into field writers once the
 * tree is complete, then runs the checks of each component's type. Parents precede their children
 * in nodes_, which path lookup and build both depend on. CompileContext carries the current file,
 * object, field and path base, so its location must be set before anything fails through it.
 */
#include "engine/core/Blueprint.h"

#include <map>
#include <nlohmann/json.hpp>

#include "engine/core/CompileContext.h"
#include "engine/core/Component.h"
#include "engine/core/ContentError.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/InstanceContext.h"
#include "engine/core/JsonReader.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"

namespace lw {

namespace {

// A key that compileNode reads has to be listed here too, or a node using it is rejected as having
// an unknown key.
const char* const kNodeKeys[] = {"name", "tag", "layer", "active", "position", "rotation",
                                 "scale", "components", "children", "template", "overrides"};

bool isNodeKey(const std::string& k) {
    for (auto* n : kNodeKeys)
        if (k == n) return true;
    return false;
}

// Objects below objects below objects: far deeper than any level is built, shallow enough
// for the compiler and everything that walks the tree at run time to recurse through.
constexpr int kMaxObjectDepth = 200;

// Runs before the name has been checked, so a missing or non-text name gives "?" and the error
// being reported still gets through.
std::string nameForMessages(const nlohmann::json& node) {
    auto n = node.find("name");
    return n != node.end() && n->is_string() ? n->get<std::string>() : "?";
}

}  // namespace

// The location in the message is whatever setLocation stored last, so callers set it before each
// value they compile.
void CompileContext::fail(const std::string& reason) const {
    throw ContentError(file_, objectPath_, field_, reason);
}

// The search starts at base_, so the same text can mean different nodes: with base 3, "Handle" is
// a child of node 3; with base -1 it is a root of the scene.
int CompileContext::resolveNode(const std::string& path) const {
    int n = blueprint_.findPathFrom(base_, path);
    if (n < 0) fail("no object at path '" + path + "'");
    return n;
}

// `node` must be a valid index, such as resolveNode returns; the -1 of a failed findBelow has to
// be handled before coming here.
const std::vector<const TypeInfo*>& CompileContext::nodeTypes(int node) const {
    return blueprint_.nodes_[static_cast<size_t>(node)].types;
}

int CompileContext::findBelow(int node, const std::string& path) const {
    // As SceneObject::find: the first segment among the children, in order, and on below
    // the first child of that name that has the rest.
    const size_t slash = path.find('/');
    // Without a slash this is substr(0, npos), the whole path as one segment.
    const std::string first = path.substr(0, slash);
    const auto& nodes = blueprint_.nodes_;
    // Children are stored after their parent, so the scan can start just behind `node`. Deeper
    // descendants are in that range too, hence the test on the parent index.
    for (size_t n = static_cast<size_t>(node) + 1; n < nodes.size(); ++n) {
        if (nodes[n].parent != node || nodes[n].name != first) continue;
        if (slash == std::string::npos) return static_cast<int>(n);
        // A child that lacks the rest does not end the search: with two children named "Body" and
        // an "Arm" only under the second, "Body/Arm" gives the second one's arm.
        if (int below = findBelow(static_cast<int>(n), path.substr(slash + 1)); below >= 0) return below;
    }
    return -1;
}

// Takes the first name match at each level and stays with it, where findBelow goes on to later
// siblings of the same name.
int Blueprint::findPathFrom(int base, const std::string& path) const {
    if (nodes_.empty()) return -1;
    std::vector<std::string> segs;
    size_t start = 0;
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string seg = path.substr(start, slash - start);
        // Empty and "." segments are dropped: "./A//B" becomes A, B. A lone "." leaves no
        // segments, so the result is `base` itself.
        if (!seg.empty() && seg != ".") segs.push_back(seg);
        start = slash + 1;
    }
    int cur = base;
    size_t i = 0;
    // The roots have no common node above them, so the first segment is matched against nodes
    // whose parent is -1, and a path without segments names nothing.
    if (cur < 0) {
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

// Stores one node, then recurses into its children. Component fields are only queued in `sources`,
// because a reference in them may name a node not stored yet. `base` is where paths written in `j`
// start; what comes from a template gets the instance's own node instead.
void Blueprint::compileNode(const nlohmann::json& j, int parent, int base, int depth, ContentLibrary& library,
                            std::vector<FieldSource>& sources, std::vector<std::string>& templateStack) {
    std::string parentPath = parent >= 0 ? nodes_[static_cast<size_t>(parent)].path : "";
    auto fail = [&](const std::string& path, const std::string& field, const std::string& why) {
        throw ContentError(file_, path, field, why);
    };
    if (!j.is_object()) fail(parentPath, "", "an object node must be a JSON object, got " + j.dump());
    // Roots have depth 1, so level 200 still compiles and level 201 fails. Children that come from
    // a template count as levels of the tree they are put in.
    if (depth > kMaxObjectDepth)
        fail(parentPath, "children", "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!isNodeKey(it.key())) fail(parentPath.empty() ? nameForMessages(j) : parentPath + "/" + nameForMessages(j),
                                       it.key(), "unknown object key");

    // A template instance: the template's root node, with this node's settings on top.
    const nlohmann::json* tmpl = nullptr;
    std::string tname;
    if (j.contains("template")) {
        if (!j["template"].is_string()) fail(parentPath, "template", "expected a template name");
        tname = j["template"].get<std::string>();
        tmpl = library.templateJson(tname);
        if (!tmpl) fail(parentPath, "template", library.noTemplate(tname));
        // The stack holds the templates whose own children are being compiled. If the children of
        // "Door" hold an instance of "Door", the name is found here and the recursion stops.
        for (auto& t : templateStack)
            if (t == tname) fail(parentPath, "template", "template '" + tname + "' contains itself");
    }
    const nlohmann::json& own = tmpl ? *tmpl : j;
    // The node's setting wins key by key: an instance that gives only "position" keeps the
    // template's "scale". Components and children do not go through here, as both sides' lists are
    // added together.
    auto pick = [&](const char* key) -> const nlohmann::json* {
        if (j.contains(key)) return &j[key];
        if (tmpl && tmpl->contains(key)) return &(*tmpl)[key];
        return nullptr;
    };

    Node n;
    n.parent = parent;
    n.name = tmpl ? tname : "Object";
    if (auto* v = pick("name")) {
        // '/' separates the segments of a path, so an object with one in its name could not be
        // reached by a reference.
        if (!v->is_string() || v->get<std::string>().empty() || v->get<std::string>().find('/') != std::string::npos)
            fail(parentPath, "name", "expected a name without '/', got " + v->dump());
        n.name = v->get<std::string>();
    }
    n.path = parentPath.empty() ? n.name : parentPath + "/" + n.name;

    CompileContext ctx(library, *this, file_);
    ctx.setLocation(n.path, "");
    if (auto* v = pick("tag")) {
        if (!v->is_string()) fail(n.path, "tag", "expected a text");
        n.tag = v->get<std::string>();
    }
    if (auto* v = pick("layer")) {
        // A number outside the range is no text either, so it falls through to the error: 31 is
        // accepted, 32 is not.
        if (auto number = JsonReader::intValue(*v); number && *number >= 0 && *number < 32) n.layer = *number;
        else if (v->is_string() && library.layerIndex(v->get<std::string>()) >= 0)
            n.layer = library.layerIndex(v->get<std::string>());
        else fail(n.path, "layer", "expected a layer number 0-31 or a layer name from settings, got " + v->dump());
    }
    if (auto* v = pick("active")) {
        if (!v->is_boolean()) fail(n.path, "active", "expected true or false");
        n.active = v->get<bool>();
    }
    if (auto* v = pick("position")) {
        ctx.setLocation(n.path, "position");
        auto f = detail::readFloats(*v, ctx, 3, "[x, y, z]");
        n.position = {f[0], f[1], f[2]};
    }
    if (auto* v = pick("rotation")) {
        ctx.setLocation(n.path, "rotation");
        auto f = detail::readFloats(*v, ctx, 3, "Euler angles [x, y, z] in degrees");
        n.rotation = Quat::euler(f[0], f[1], f[2]);
    }
    if (auto* v = pick("scale")) {
        ctx.setLocation(n.path, "scale");
        auto f = detail::readFloats(*v, ctx, 3, "[x, y, z]");
        n.scale = {f[0], f[1], f[2]};
    }
    // A node without a parent when others are stored is a second root. Having just one lets base 0
    // stand for the root in template mode.
    if (templateMode_ && parent < 0 && !nodes_.empty()) fail(n.path, "", "a template has one root object");
    // The index this node gets at the push_back below; nothing may be added to nodes_ in between.
    int self = static_cast<int>(nodes_.size());
    int innerBase = tmpl ? self : base;  // the template's own paths start at its root

    // Each component's JSON with the base for its paths, in the same order as n.components, so one
    // index serves both lists.
    std::vector<std::pair<const nlohmann::json*, int>> compSources;
    auto addComponents = [&](const nlohmann::json& holder, int b) {
        if (!holder.contains("components")) return;
        const auto& cs = holder["components"];
        if (!cs.is_array()) fail(n.path, "components", "expected a list of components");
        for (auto& c : cs) {
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
                fail(n.path, "components", "each component needs a \"type\"");
            std::string type = c["type"].get<std::string>();
            const TypeInfo* t = Registry::instance().find(type);
            if (!t) fail(n.path, "type", "unknown component '" + type + "'");
            ComponentSpec comp;
            comp.type = t;
            if (c.contains("enabled")) {
                if (!c["enabled"].is_boolean()) fail(n.path, type + ".enabled", "expected true or false");
                comp.enabled = c["enabled"].get<bool>();
            }
            n.components.push_back(std::move(comp));
            // Kept parallel to n.components: addOverrides finds an index in `types` and uses it to
            // pick the component.
            n.types.push_back(t);
            compSources.push_back({&c, b});
        }
    };
    if (tmpl) addComponents(own, innerBase);
    addComponents(j, base);
    // `n` is moved from here, so later code goes through nodes_[self]. The recursion may
    // reallocate nodes_, so no reference to the node is held across it.
    nodes_.push_back(std::move(n));
    for (size_t ci = 0; ci < compSources.size(); ++ci)
        sources.push_back({self, ci, compSources[ci].first, compSources[ci].second});

    auto addChildren = [&](const nlohmann::json& holder, int b) {
        if (!holder.contains("children")) return;
        const auto& ch = holder["children"];
        if (!ch.is_array()) fail(nodes_[static_cast<size_t>(self)].path, "children", "expected a list of objects");
        for (auto& c : ch) compileNode(c, self, b, depth + 1, library, sources, templateStack);
    };
    if (tmpl) {
        // Only the template's own children see its name on the stack. Those the instance adds come
        // after the pop, so a scene may put a "Door" under a "Door" instance.
        templateStack.push_back(tname);
        addChildren(own, innerBase);
        templateStack.pop_back();
    }
    addChildren(j, base);
    // Comes last so that an override can reach the children just added, and so that its source
    // follows those of the values it replaces.
    if (j.contains("overrides")) addOverrides(j["overrides"], self, tmpl != nullptr, base, sources);
}

void Blueprint::addOverrides(const nlohmann::json& list, int self, bool isTemplate, int base,
                             std::vector<FieldSource>& sources) {
    // This reference stays valid because nothing in this method adds to nodes_.
    const std::string& path = nodes_[static_cast<size_t>(self)].path;
    auto fail = [&](const std::string& where, const std::string& why) {
        throw ContentError(file_, where, "overrides", why);
    };
    if (!isTemplate) fail(path, "only a template instance has fields to override");
    if (!list.is_array()) fail(path, "expected a list of {\"object\", \"component\", \"fields\"}");
    for (const auto& o : list) {
        if (!o.is_object() || !o.contains("component") || !o["component"].is_string() || !o.contains("fields") ||
            !o["fields"].is_object())
            fail(path, "each override needs \"component\" (a type) and \"fields\" (an object), got " + o.dump());
        for (auto it = o.begin(); it != o.end(); ++it)
            if (it.key() != "object" && it.key() != "component" && it.key() != "fields")
                fail(path, "unknown override key '" + it.key() + "'");
        // Resolves to `self`, so an override without "object" applies to the instance's root.
        std::string where = ".";
        if (o.contains("object")) {
            if (!o["object"].is_string()) fail(path, "\"object\" must be a path inside the template, got " + o["object"].dump());
            where = o["object"].get<std::string>();
        }
        const int node = findPathFrom(self, where);
        if (node < 0) fail(path, "no object '" + where + "' inside this instance");
        const std::string type = o["component"].get<std::string>();
        const Node& target = nodes_[static_cast<size_t>(node)];
        // Stops at the first component of that type. On the instance's root the template's
        // components come before the added ones, so a template's component is found first.
        size_t ci = 0;
        while (ci < target.types.size() && (!target.types[ci] || target.types[ci]->name != type)) ++ci;
        if (ci == target.types.size()) fail(target.path, "object has no component '" + type + "' to override");
        // After the template's own values, so these win; paths in them are this file's.
        sources.push_back({node, ci, &o["fields"], base});
    }
}

std::unique_ptr<Blueprint> Blueprint::compile(const nlohmann::json& roots, ContentLibrary& library,
                                              const std::string& file, bool templateMode) {
    auto bp = std::unique_ptr<Blueprint>(new Blueprint());
    bp->file_ = file;
    bp->templateMode_ = templateMode;
    if (!roots.is_array()) throw ContentError(file, "", "objects", "expected a list of objects");
    // The sources point into `roots` and the library's template JSON, so both must stay in place
    // until compile returns.
    std::vector<FieldSource> sources;
    std::vector<std::string> stack;
    try {
        // A template's root will be node 0, so 0 can be passed as the base before that node
        // exists.
        for (auto& r : roots) bp->compileNode(r, -1, templateMode ? 0 : -1, 1, library, sources, stack);
    } catch (const nlohmann::json::exception& e) {
        throw ContentError(file, "", "", JsonReader::reason(e));
    }

    // Fields last: a reference may name any object of the tree.
    CompileContext ctx(library, *bp, file);
    // Writers are appended in source order and build runs them in that order. If a template gives
    // a field 2 and an override gives 5, both writers run and the 5 is written last.
    for (auto& src : sources) {
        Node& n = bp->nodes_[static_cast<size_t>(src.node)];
        ComponentSpec& comp = n.components[src.component];
        ctx.setBase(src.base);
        for (auto it = src.json->begin(); it != src.json->end(); ++it) {
            if (it.key() == "type" || it.key() == "enabled") continue;
            ctx.setLocation(n.path, comp.type->name + "." + it.key());
            const FieldInfo* f = comp.type->field(it.key());
            if (!f) ctx.fail("component '" + comp.type->name + "' has no field '" + it.key() + "'");
            try {
                comp.fields.push_back(f->compile(it.value(), ctx));
            } catch (const nlohmann::json::exception& e) {
                // A value the field's own checks let through to the library, such as a
                // number too large for what it converts to.
                ctx.fail(JsonReader::reason(e));
            }
        }
    }

    // Then each component as a whole, with the last value given to each of its fields.
    std::map<std::pair<int, size_t>, ContentFields> given;
    for (auto& src : sources) {
        // The lookup creates the entry even for a component without fields, so its checks still
        // run, on an empty set. A later source replaces the pointer of an earlier one, so of 2 and
        // then 5 the checks see only 5.
        ContentFields& fields = given[{src.node, src.component}];
        for (auto it = src.json->begin(); it != src.json->end(); ++it)
            if (it.key() != "type" && it.key() != "enabled") fields[it.key()] = &it.value();
    }
    for (auto& [where, fields] : given) {
        const Node& n = bp->nodes_[static_cast<size_t>(where.first)];
        const TypeInfo* type = n.components[where.second].type;
        ctx.setObjectNode(where.first);
        for (auto& check : type->checks) {
            ctx.setLocation(n.path, type->name);
            try {
                check(fields, ctx);
            } catch (const nlohmann::json::exception& e) {
                ctx.fail(JsonReader::reason(e));
            }
        }
    }
    return bp;
}

// Works in two passes: all objects are created first, then the field writers run, since a writer
// may refer to an object further down the list.
void Blueprint::build(World& world, SceneObject* parent, std::vector<SceneObject*>& roots) const {
    std::vector<SceneObject*> local(nodes_.size(), nullptr);
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        // The parent's index is lower than `i`, so its slot in `local` is already filled.
        SceneObject* p = n.parent >= 0 ? local[static_cast<size_t>(n.parent)] : parent;
        SceneObject* o = world.createBuildingObject(n.name, p);
        o->setTag(n.tag);
        o->setLayer(n.layer);
        o->activeSelf_ = n.active;
        o->transform().setLocalPosition(n.position);
        o->transform().setLocalRotation(n.rotation);
        o->transform().setLocalScale(n.scale);
        for (auto& comp : n.components) {
            auto c = comp.type->create();
            c->type_ = comp.type;
            c->wantsUpdate_ = comp.type->wantsUpdate;
            c->enabled_ = comp.enabled;
            o->attach(std::move(c));
        }
        local[i] = o;
        if (n.parent < 0) roots.push_back(o);
    }
    InstanceContext ic(world, local);
    for (size_t i = 0; i < nodes_.size(); ++i) {
        const Node& n = nodes_[i];
        SceneObject* o = local[i];
        // Pairs specs with live components by position, which relies on attach keeping the order
        // in which they were added above.
        for (size_t ci = 0; ci < n.components.size(); ++ci)
            for (auto& f : n.components[ci].fields) f(*o->components_[ci], ic);
    }
}

}  // namespace lw
