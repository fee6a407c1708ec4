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
        int parent = -1;                   // node index; -1 for a root
        const Template* instanceOf = nullptr;  // this node is that template's root
        std::vector<ComponentSpec> components;
        std::vector<const TypeInfo*> types;    // of the components, the template's root's first
        std::string path;                      // for messages
    };

    // `roots` is a JSON array of object nodes. In a template, paths in references are
    // relative to the single root; in a scene they start at a root object's name.
    static std::unique_ptr<Blueprint> compile(const nlohmann::json& roots, ContentLibrary& library,
                                              const std::string& file, bool templateMode);

    const std::vector<Node>& nodes() const { return nodes_; }
    const std::string& file() const { return file_; }
    bool templateMode() const { return templateMode_; }
    // Node index for a reference path, or -1.
    int findPath(const std::string& path) const;

    // Creates the objects without running any hook and appends the roots (put under
    // `parent`) to `roots`. World::instantiate and scene loads then awaken them.
    void build(World& world, SceneObject* parent, std::vector<SceneObject*>& roots) const;

private:
    friend class CompileContext;
    void compileNode(const nlohmann::json& j, int parent, ContentLibrary& library,
                     std::vector<const nlohmann::json*>& sources);

    std::string file_;
    bool templateMode_ = false;
    std::vector<Node> nodes_;
};

}  // namespace lw
