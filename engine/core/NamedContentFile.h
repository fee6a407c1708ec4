#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Blueprint.h"
#include "engine/core/CompileContext.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/JsonReader.h"

namespace lw {

// Content kept in a file of its own, <folder>/<name>.json, that a field names (an animator
// graph, a clip library, a bindings map), or that the field writes in place. T provides
//   static std::shared_ptr<const T> compile(const nlohmann::json&, CompileContext&, const
//   std::string& field)
// which checks it; for a file of its own the field is empty and the file's own names stand
// in for the object in messages.
template <class T>
struct NamedContentFile {
    // Read and checked once per content library; every field naming it shares the result.
    // `what` says what it is in messages ("animator graph"). Throws ContentError.
    static std::shared_ptr<const T> load(const std::string& folder, const std::string& what,
                                         const std::string& name, ContentLibrary& library,
                                         const std::string& referringFile,
                                         const std::string& referringObject,
                                         const std::string& referringField) {
        struct Cached {
            std::shared_ptr<const T> value;
        };
        if (auto* cached = library.asset<Cached>(name)) return cached->value;
        nlohmann::json j = library.readNamedJson(folder, name, what, referringFile, referringObject,
                                                 referringField);
        Blueprint none;  // such a file has no scene objects for its paths to name
        CompileContext ctx(library, none, folder + "/" + name + ".json");
        std::shared_ptr<const T> value;
        try {
            value = T::compile(j, ctx, "");
        } catch (const nlohmann::json::exception& e) {
            ctx.fail(JsonReader::reason(e));
        }
        library.addAsset<Cached>(name, std::make_shared<Cached>(Cached{value}));
        return value;
    }

    // The field's value: null for none, a file's name, or the thing written in place.
    // `expected` completes the message for anything else ("expected the name of ...").
    static std::shared_ptr<const T> value(const nlohmann::json& j, CompileContext& ctx, const std::string& folder,
                                          const std::string& what, const std::string& expected) {
        std::shared_ptr<const T> value;
        if (j.is_string())
            value = load(folder, what, j.get<std::string>(), ctx.library(), ctx.file(),
                         ctx.objectPath(), ctx.field());
        else if (j.is_object())
            value = T::compile(j, ctx, ctx.field());
        else if (!j.is_null())
            ctx.fail(expected + ", got " + j.dump());
        return value;
    }
    static FieldWriter<std::shared_ptr<const T>> field(const nlohmann::json& j, CompileContext& ctx,
                                                       const std::string& folder,
                                                       const std::string& what,
                                                       const std::string& expected) {
        return constantWriter(value(j, ctx, folder, what, expected));
    }
};

}  // namespace lw
