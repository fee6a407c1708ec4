#pragma once

#include "engine/core/EnumTraits.h"

namespace lw {

// The unit primitives every model is composed of; content names them in lower case.
enum class PrimitiveMesh { Box, Sphere, Capsule, Cylinder, Plane };

}  // namespace lw

LW_ENUM_NAMES(lw::PrimitiveMesh, {lw::PrimitiveMesh::Box, "box"}, {lw::PrimitiveMesh::Sphere, "sphere"},
              {lw::PrimitiveMesh::Capsule, "capsule"}, {lw::PrimitiveMesh::Cylinder, "cylinder"},
              {lw::PrimitiveMesh::Plane, "plane"});
