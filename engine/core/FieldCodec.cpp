/*
 * Turns JSON values into typed fields. A colour is read straight to its value, while template
 * references and bound calls become writers that fill in the field later. Names and argument types
 * are checked while compiling, so a writer carries only resolved indices and pointers. The code
 * after a ctx.fail counts on it not returning.
 */
#include "engine/core/FieldCodec.h"

#include "engine/core/ContentLibrary.h"
#include "engine/core/Template.h"

namespace lw {

Color FieldCodec<Color>::read(const nlohmann::json& j, CompileContext& ctx) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // Reads two hex digits at `at` as 0..1: in "#ff8000", hex(3) reads "80" as 128 / 255 =
        // 0.502. The callers test the length first, which keeps s[i] in range.
        auto hex = [&](size_t at) -> float {
            unsigned v = 0;
            for (size_t i = at; i < at + 2; ++i) {
                char c = s[i];
                v <<= 4;
                if (c >= '0' && c <= '9') v |= static_cast<unsigned>(c - '0');
                else if (c >= 'a' && c <= 'f') v |= static_cast<unsigned>(c - 'a' + 10);
                else if (c >= 'A' && c <= 'F') v |= static_cast<unsigned>(c - 'A' + 10);
                else ctx.fail("not a colour: " + j.dump());
            }
            return static_cast<float>(v) / 255.f;
        };
        if (s.size() == 7 && s[0] == '#') return {hex(1), hex(3), hex(5), 1.f};
        if (s.size() == 9 && s[0] == '#') return {hex(1), hex(3), hex(5), hex(7)};
        ctx.fail("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a], got " + j.dump());
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
        ctx.fail("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a], got " + j.dump());
    // Alpha stays 1 when the list has only three channels.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        c[i] = detail::readFloat(j[i], ctx, "colour channels in 0..1");
        if (c[i] < 0.f || c[i] > 1.f) ctx.fail("colour channels lie in 0..1, got " + j.dump());
    }
    return {c[0], c[1], c[2], c[3]};
}

FieldWriter<const Template*> FieldCodec<const Template*>::compile(const nlohmann::json& j, CompileContext& ctx) {
    if (j.is_null()) return constantWriter<const Template*>(nullptr);
    if (!j.is_string()) ctx.fail("expected a template name, got " + j.dump());
    // Leaves `compiled` at false, so the blueprint may not be ready yet. This lets a template
    // refer to itself or to one still compiling without counting as a cycle.
    const Template* t = ctx.library().requireTemplate(j.get<std::string>(), ctx.file(), ctx.objectPath(), ctx.field());
    // The writer holds a raw pointer to a Template the library owns, so the library must outlive
    // it.
    return constantWriter(t);
}

FieldWriter<BoundCall> FieldCodec<BoundCall>::compile(const nlohmann::json& j, CompileContext& ctx) {
    // Presence is tested before type, because operator[] on a const json needs the key to exist.
    if (!j.is_object() || !j.contains("target") || !j.contains("component") || !j.contains("operation") ||
        !j["target"].is_string() || !j["component"].is_string() || !j["operation"].is_string())
        ctx.fail("a binding is {\"target\": path, \"component\": type, \"operation\": name[, \"arg\": value]}, got " +
                 j.dump());
    std::string path = j["target"].get<std::string>();
    std::string comp = j["component"].get<std::string>();
    std::string opName = j["operation"].get<std::string>();
    // The path becomes a node index now; the writer looks that index up in each instance.
    int node = ctx.resolveNode(path);
    const TypeInfo* type = nullptr;
    for (auto* t : ctx.nodeTypes(node))
        if (t && t->name == comp) type = t;
    if (!type) ctx.fail("object '" + path + "' has no component '" + comp + "'");
    const OperationInfo* op = type->operation(opName);
    if (!op) ctx.fail("component '" + comp + "' has no bindable operation '" + opName + "'");
    OpArg arg;
    bool hasArg = j.contains("arg");
    // A missing argument, an unwanted one and one of the wrong type all stop the load here, so the
    // writer needs no check.
    switch (op->arg) {
        case ArgKind::None:
            if (hasArg) ctx.fail("'" + opName + "' takes no argument");
            break;
        case ArgKind::Int:
            if (!hasArg || !JsonReader::intValue(j["arg"])) ctx.fail("'" + opName + "' takes an integer \"arg\"");
            arg = OpArg::ofInt(*JsonReader::intValue(j["arg"]));
            break;
        case ArgKind::Bool:
            if (!hasArg || !j["arg"].is_boolean()) ctx.fail("'" + opName + "' takes a true/false \"arg\"");
            arg = OpArg::ofBool(j["arg"].get<bool>());
            break;
    }
    // Captures by value, since the writer outlives this call's locals.
    return [node, type, op, arg](BoundCall& dst, InstanceContext& ic) {
        // Clears the destination first, so target keeps its default when the object or component
        // isn't found.
        dst = BoundCall{};
        dst.op = op;
        dst.arg = arg;
        if (SceneObject* o = ic.object(node))
            for (auto& c : o->components())
                if (c->type() == type) {
                    // Takes the first component whose type is this very TypeInfo; when an object
                    // has two of a type, the binding reaches the earlier one.
                    dst.target = c.get();
                    break;
                }
    };
}

}  // namespace lw
