#pragma once

#include <string>

#include "engine/core/FieldCodec.h"
#include "engine/render/TextureArt.h"

namespace lw {

// The name of a code-drawn texture, or empty for none. Content naming one the game cannot
// draw is an error when it is read, not a surface that silently comes out plain.
struct TextureName {
    std::string name;

    TextureName() = default;
    TextureName(std::string n) : name(std::move(n)) {}  // NOLINT: assigned from text in code
    TextureName(const char* n) : name(n) {}             // NOLINT
    bool empty() const { return name.empty(); }
    bool operator==(const TextureName&) const = default;
};

template <>
struct FieldCodec<TextureName> {
    static FieldWriter<TextureName> compile(const nlohmann::json& j, CompileContext& ctx) {
        if (!j.is_string()) ctx.fail("expected a texture name, got " + j.dump());
        std::string n = j.get<std::string>();
        if (!n.empty() && !TextureArt::exists(n)) {
            std::string names;
            for (auto& k : TextureArt::names()) names += (names.empty() ? "" : ", ") + k;
            ctx.fail("unknown texture \"" + n + "\" (one of: " + names + ")");
        }
        return constantWriter(TextureName{n});
    }
};

}  // namespace lw
