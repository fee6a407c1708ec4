#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/CompileContext.h"

namespace lw::checks {

// Range checks for TypeBuilder::field(name, member, check): a content value outside the
// range stops the load with the file, object and field named.
inline void positive(const nlohmann::json& j, CompileContext& ctx) {
    if (j.get<float>() <= 0.f) ctx.fail("must be greater than 0, got " + j.dump());
}
inline void notNegative(const nlohmann::json& j, CompileContext& ctx) {
    if (j.get<float>() < 0.f) ctx.fail("must not be negative, got " + j.dump());
}

}  // namespace lw::checks
