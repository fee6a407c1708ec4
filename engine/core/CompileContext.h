#pragma once

#include <string>
#include <vector>

namespace lw {

class ContentLibrary;
class Blueprint;
struct TypeInfo;

// What a field's compile step may ask while a blueprint (scene or template) is built:
// where it is, for error messages, and how to resolve references.
class CompileContext {
public:
    CompileContext(ContentLibrary& library, Blueprint& blueprint, std::string file)
        : library_(library), blueprint_(blueprint), file_(std::move(file)) {}

    ContentLibrary& library() const { return library_; }
    const std::string& file() const { return file_; }
    const std::string& objectPath() const { return objectPath_; }
    const std::string& field() const { return field_; }
    void setLocation(std::string objectPath, std::string field) {
        objectPath_ = std::move(objectPath);
        field_ = std::move(field);
    }
    // The node reference paths start at (-1: the scene's roots).
    void setBase(int node) { base_ = node; }
    // The node of the object whose component is being checked.
    void setObjectNode(int node) { objectNode_ = node; }
    int objectNode() const { return objectNode_; }

    [[noreturn]] void fail(const std::string& reason) const;

    // Node index of the object at `path` ("A/B" from a scene root, or relative to a
    // template's root, "." being the root itself); fails when there is none.
    int resolveNode(const std::string& path) const;
    // Registered types of the components on a node.
    const std::vector<const TypeInfo*>& nodeTypes(int node) const;
    // The node at `path` below `node` ("Body/RightArm"), found as the object will find it
    // at run time; -1 when there is none.
    int findBelow(int node, const std::string& path) const;

private:
    ContentLibrary& library_;
    Blueprint& blueprint_;
    std::string file_;
    std::string objectPath_;
    std::string field_;
    int base_ = -1;
    int objectNode_ = -1;
};

}  // namespace lw
