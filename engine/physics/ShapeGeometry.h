#pragma once

#include <vector>

#include "engine/core/Vec3.h"

namespace lw::shapes {

// Triangle soups of the primitive collider shapes, in the shape's own space, wound
// counter-clockwise seen from outside.
void box(Vec3 centre, Vec3 size, std::vector<Vec3>& verts, std::vector<int>& indices);
void sphere(Vec3 centre, float radius, std::vector<Vec3>& verts, std::vector<int>& indices);
// `axis` 0/1/2 = x/y/z; height tip to tip.
void capsule(Vec3 centre, float radius, float height, int axis, std::vector<Vec3>& verts,
             std::vector<int>& indices);

}  // namespace lw::shapes
