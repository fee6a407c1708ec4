/*
 * Turns JSON values into typed field values in two phases: a codec's compile() validates and
 * converts the value, and the writer it returns later stores the result into a field. Plain values
 * are converted once and captured by constantWriter, so their writers ignore the InstanceContext.
 * References capture a node index instead and look up the object through the InstanceContext each
 * time they write, which gives every instance its own target. Lists build on the codec of their
 * element type. Bad content is reported through ctx.fail, and the code after such a call relies on
 * it not returning.
 */
#pragma once

#include <cmath>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/CompileContext.h"
#include "engine/core/EnumTraits.h"
#include "engine/core/InstanceContext.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Quat.h"
#include "engine/core/Ref.h"
#include "engine/core/Registry.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Vec2.h"
#include "engine/core/Vec3.h"

namespace lw {

class Template;

// How a field type is read from content. compile() checks the JSON value at load time and
// returns the writer used for every instance, so instancing never touches JSON.
// Services add their own asset types by specialising this.
template <class T, class Enable = void>
struct FieldCodec;

// The writer assigns to a field that already exists, so whatever default the field held is
// replaced.
template <class T>
using FieldWriter = std::function<void(T&, InstanceContext&)>;

// The value lives inside the returned closure and is copied on each write, so one writer can serve
// many instances.
template <class T>
FieldWriter<T> constantWriter(T v) {
    return [v = std::move(v)](T& dst, InstanceContext&) { dst = v; };
}

namespace detail {
// Integers pass as well as decimals: 2 becomes 2.0f. `what` only shapes the error text.
inline float readFloat(const nlohmann::json& j, CompileContext& ctx, const char* what = "a number") {
    if (!j.is_number()) ctx.fail(std::string("expected ") + what + ", got " + j.dump());
    const double d = j.get<double>();
    // The range is checked as a double, before the narrowing cast: 1e39 fits a double but not a
    // float. The negated comparison also rejects NaN, which a plain `>` test would let through.
    if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
        ctx.fail("number out of range: " + j.dump());
    return static_cast<float>(d);
}
// The count must match exactly, so callers may index v[0] to v[n - 1] without checking. `what`
// names the whole shape even when one element is wrong: [1, "a", 3] read as a Vec3 reports:
// expected [x, y, z], got "a".
inline std::vector<float> readFloats(const nlohmann::json& j, CompileContext& ctx, size_t n, const char* what) {
    if (!j.is_array() || j.size() != n) ctx.fail(std::string("expected ") + what + ", got " + j.dump());
    std::vector<float> v;
    for (auto& e : j) v.push_back(readFloat(e, ctx, what));
    return v;
}
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static FieldWriter<bool> compile(const nlohmann::json& j, CompileContext& ctx) {
        // Nothing is coerced: 0, 1 and "true" all fail.
        if (!j.is_boolean()) ctx.fail("expected true or false, got " + j.dump());
        return constantWriter(j.get<bool>());
    }
};

template <>
struct FieldCodec<int> {
    static FieldWriter<int> compile(const nlohmann::json& j, CompileContext& ctx) {
        // The test is on the JSON type, so 3.0 fails here although its value is whole.
        if (!j.is_number_integer()) ctx.fail("expected an integer, got " + j.dump());
        // An empty result means the number does not fit an int; it must be ruled out before the
        // dereference below.
        std::optional<int> v = JsonReader::intValue(j);
        if (!v) ctx.fail("integer out of range: " + j.dump());
        return constantWriter(*v);
    }
};

template <>
struct FieldCodec<float> {
    static FieldWriter<float> compile(const nlohmann::json& j, CompileContext& ctx) {
        return constantWriter(detail::readFloat(j, ctx));
    }
};

template <>
struct FieldCodec<std::string> {
    static FieldWriter<std::string> compile(const nlohmann::json& j, CompileContext& ctx) {
        if (!j.is_string()) ctx.fail("expected a text, got " + j.dump());
        return constantWriter(j.get<std::string>());
    }
};

template <>
struct FieldCodec<Vec3> {
    static FieldWriter<Vec3> compile(const nlohmann::json& j, CompileContext& ctx) {
        auto v = detail::readFloats(j, ctx, 3, "[x, y, z]");
        return constantWriter(Vec3{v[0], v[1], v[2]});
    }
};

template <>
struct FieldCodec<Vec2> {
    static FieldWriter<Vec2> compile(const nlohmann::json& j, CompileContext& ctx) {
        auto v = detail::readFloats(j, ctx, 2, "[x, y]");
        return constantWriter(Vec2{v[0], v[1]});
    }
};

// Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static FieldWriter<Quat> compile(const nlohmann::json& j, CompileContext& ctx) {
        auto v = detail::readFloats(j, ctx, 3, "Euler angles [x, y, z] in degrees");
        // The conversion to a quaternion happens once at load; instances just copy the result.
        return constantWriter(Quat::euler(v[0], v[1], v[2]));
    }
};

// [r, g, b] or [r, g, b, a] in 0..1, or "#rrggbb" / "#rrggbbaa".
template <>
struct FieldCodec<Color> {
    static Color read(const nlohmann::json& j, CompileContext& ctx);
    static FieldWriter<Color> compile(const nlohmann::json& j, CompileContext& ctx) {
        return constantWriter(read(j, ctx));
    }
};

// Accepts a member's name or its integer value. Text is settled entirely in the first branch, so
// "2" is looked up as a name and never as a number.
template <NamedEnum E>
struct FieldCodec<E> {
    static FieldWriter<E> compile(const nlohmann::json& j, CompileContext& ctx) {
        if (j.is_string()) {
            auto v = enumFromName<E>(j.get<std::string>());
            if (!v) {
                std::string names;
                // Collects the member names for the message, with a separator before each one but
                // the first, so that the author of the content sees the valid choices.
                for (auto& [m, n] : EnumTraits<E>::members) names += (names.empty() ? "" : ", ") + std::string(n);
                ctx.fail("unknown value " + j.dump() + " (one of: " + names + ")");
            }
            return constantWriter(*v);
        }
        if (j.is_number_integer()) {
            // An integer too large for an int leaves `iv` empty, matches no member and ends in the
            // same failure as an unused value. If two members share a value, the one listed first
            // is taken.
            std::optional<int> iv = JsonReader::intValue(j);
            for (auto& [m, n] : EnumTraits<E>::members)
                if (iv && static_cast<int64_t>(m) == *iv) return constantWriter(m);
            ctx.fail("no member has the value " + j.dump());
        }
        ctx.fail("expected a member name, got " + j.dump());
    }
};

// A scene object by path.
template <>
struct FieldCodec<Ref<SceneObject>> {
    static FieldWriter<Ref<SceneObject>> compile(const nlohmann::json& j, CompileContext& ctx) {
        if (j.is_null()) return constantWriter(Ref<SceneObject>{});
        if (!j.is_string()) ctx.fail("expected an object path, got " + j.dump());
        // The path is resolved at load, so a writer carries just the node index, and
        // ic.object(node) turns it into the object of the instance being built.
        int node = ctx.resolveNode(j.get<std::string>());
        return [node](Ref<SceneObject>& dst, InstanceContext& ic) { dst = ic.object(node); };
    }
};

// A component by the path of its object: the first component there that is a T.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static FieldWriter<Ref<T>> compile(const nlohmann::json& j, CompileContext& ctx) {
        if (j.is_null()) return constantWriter(Ref<T>{});
        if (!j.is_string()) ctx.fail("expected an object path, got " + j.dump());
        // Looks at the component types declared on the node, before any instance exists, so a
        // reference to an object without a matching component fails at load instead of quietly
        // becoming null in each instance.
        int node = ctx.resolveNode(j.get<std::string>());
        bool found = false;
        for (auto* t : ctx.nodeTypes(node)) found = found || (t && t->template isA<T>());
        if (!found) ctx.fail("object '" + j.get<std::string>() + "' has no component of the referenced type");
        return [node](Ref<T>& dst, InstanceContext& ic) {
            SceneObject* o = ic.object(node);
            // The component is searched for anew on each write, because it belongs to the instance
            // and not to the template. A missing object gives a null reference.
            dst = o ? o->getComponent<T>() : nullptr;
        };
    }
};

// A template by name.
template <>
struct FieldCodec<const Template*> {
    static FieldWriter<const Template*> compile(const nlohmann::json& j, CompileContext& ctx);
};

// The element type can be anything with a codec, including another list.
template <class T>
struct FieldCodec<std::vector<T>> {
    static FieldWriter<std::vector<T>> compile(const nlohmann::json& j, CompileContext& ctx) {
        if (!j.is_array()) ctx.fail("expected a list, got " + j.dump());
        std::vector<FieldWriter<T>> items;
        // Each element is checked here, so one bad entry fails the load of the whole list.
        for (auto& e : j) items.push_back(FieldCodec<T>::compile(e, ctx));
        return [items](std::vector<T>& dst, InstanceContext& ic) {
            // Old contents are dropped and every slot starts from T{}, so writing twice does not
            // append. An empty JSON list leaves the field empty.
            dst.assign(items.size(), T{});
            for (size_t i = 0; i < items.size(); ++i) items[i](dst[i], ic);
        };
    }
};

// {"target": "Canvas/Menu", "component": "levelMenu", "operation": "openLevel", "arg": 2}
template <>
struct FieldCodec<BoundCall> {
    static FieldWriter<BoundCall> compile(const nlohmann::json& j, CompileContext& ctx);
};

}  // namespace lw
