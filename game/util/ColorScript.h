// A debug component for test scenes: on its first frame it replaces its object's mesh by a unit
// cube whose six faces have flat colours from `all_colors` (face f takes colour f mod count, opaque),
// and shows the same cube to the object's mesh collider. ChangeColor repaints one face at random.
//
// Cube layout: 24 vertices, four per face, faces in the order back (z = -h), top (y = +h), front
// (z = +h), bottom (y = -h), left (x = -h), right (x = +h); each face is the two triangles
// (o, o+1, o+2) and (o, o+2, o+3) from its first vertex o, so triangles 2f and 2f+1 make face f.
// An object without a mesh renderer keeps what it has; nothing is logged then.
// Template field: "all_colors" (a list of [r, g, b(, a)] or "#rrggbb(aa)"); missing or empty
// means one pure red.
#pragma once

#include <memory>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

class ColorScript : public engine::Component {
public:
    DECLARE_COMPONENT(ColorScript)

    /// Face colours; replaced by {pure red} at the first frame when empty.
    std::vector<engine::Color> all_colors;
    /// The cube made at the first frame (nullptr before, or when the object has no mesh renderer).
    std::shared_ptr<engine::Mesh> mesh;

    void Start() override;
    void LoadFields(const engine::TemplateFields& fields) override;

    /// A cube of edge `fSize` centred on the origin, in the layout above, with face colours and
    /// flat normals. Logs "test:size=" followed by the number of colours.
    std::shared_ptr<engine::Mesh> MakeCube(float fSize);
    /// Gives the face of triangle `iTriangle` (0..11) one new random opaque colour. Nothing before
    /// the cube exists; an index outside the triangles is logged and ignored.
    void ChangeColor(int iTriangle);
};
