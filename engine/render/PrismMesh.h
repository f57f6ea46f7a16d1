// Flat shapes with thickness: an outline (a simple polygon in the x/z plane, either winding)
// extruded from y = -0.5 to 0.5, so that a scale of y sets the thickness as a box's would. Blades,
// stars and other cut-out parts that the built-in shapes cannot draw.
// Promises: the mesh is closed, every face points outward (concave outlines included) with flat
// normals, and the outline's points are kept exactly. An outline with fewer than three points,
// more than kMaxPoints, a non-finite coordinate, no area, or edges that cross gives no mesh and
// says why.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace engine {

constexpr size_t kPrismMaxPoints = 256;

/// The extruded outline (x, z pairs), or nullptr with `error` set.
std::shared_ptr<Mesh> MakePrismMesh(const std::vector<Vec2>& outline, std::string* error);

/// Triangles (index triples into `outline`) covering a simple polygon, each counter-clockwise in
/// the (x, z) plane as seen with x right and z up; empty when the polygon is not simple.
std::vector<int> TriangulateOutline(const std::vector<Vec2>& outline);

}  // namespace engine
