#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Quat.h"
#include "engine/core/Registry.h"
#include "engine/core/Vec3.h"

namespace lw {

class ContentLibrary;
class SceneObject;
class Template;
class World;

// A compiled object tree: what a scene or a template holds once its JSON has been checked.
// Instancing one only allocates objects and runs the precompiled field writers.
class Blueprint {
public:
    struct ComponentSpec {
        const TypeInfo* type = nullptr;
        bool enabled = true;
        std::vector<FieldApplier> fields;
    };
    struct Node {
        std::string name;
        std::string tag = "Untagged";
        int layer = 0;
        bool active = true;
        Vec3 position{};
        Quat rotation{};
        Vec3 scale = Vec3::one();
        int parent = -1;  // node index; -1 for a root
        std::vector<ComponentSpec> components;
        std::vector<const TypeInfo*> types;  // of the components
        std::string path;                    // for messages
    };

    // `roots` is a JSON array of object nodes. In a template, paths in references are
    // relative to the single root; in a scene they start at a root object's name. A node
    // {"template": "Name", ...} puts that template's tree there (its own references stay
    // relative to it), with the node's name, tag, layer, active flag and pose in place of
    // the template root's, and the node's components and children added.
    static std::unique_ptr<Blueprint> compile(const nlohmann::json& roots, ContentLibrary& library,
                                              const std::string& file, bool templateMode);

    const std::vector<Node>& nodes() const { return nodes_; }
    const std::string& file() const { return file_; }
    bool templateMode() const { return templateMode_; }
    // Node index for a reference path from the roots (a template: from its root), or -1.
    int findPath(const std::string& path) const { return findPathFrom(templateMode_ ? 0 : -1, path); }

    // Creates the objects without running any hook and appends the roots (put under
    // `parent`) to `roots`. World::instantiate and scene loads then awaken them.
    void build(World& world, SceneObject* parent, std::vector<SceneObject*>& roots) const;

private:
    friend class CompileContext;
    // Where a component's fields come from, and which node their paths start at
    // (-1: the scene's roots).
    struct FieldSource {
        int node;
        size_t component;
        const nlohmann::json* json;
        int base;
    };
    // `depth`: 1 for a root object.
    void compileNode(const nlohmann::json& j, int parent, int base, int depth, ContentLibrary& library,
                     std::vector<FieldSource>& sources, std::vector<std::string>& templateStack);
    int findPathFrom(int base, const std::string& path) const;
    // A template instance's "overrides": field values for components inside the instance.
    void addOverrides(const nlohmann::json& list, int self, bool isTemplate, int base,
                      std::vector<FieldSource>& sources);

    std::string file_;
    bool templateMode_ = false;
    std::vector<Node> nodes_;
};

}  // namespace lw
