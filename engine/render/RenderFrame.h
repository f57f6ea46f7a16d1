// One frame as the renderer hands it to a drawing backend: the camera, the light, and what to
// draw in order (opaque meshes grouped by mesh, opaque lines, then transparent items back to
// front within their sorting order). Everything is in world space; the frame holds the meshes it
// names alive until it is dropped. Built by the RenderSystem, also without a backend (tests).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Mesh;

struct LineVertex {
    Vec3 position;
    Color color;
};

struct DrawItem {
    enum class Kind : int32_t { Mesh = 0, Line = 1 };
    Kind kind = Kind::Mesh;
    const Mesh* mesh = nullptr;  // Kind::Mesh
    Mat4 model{1.0f};
    Color color;  // multiplied with the mesh's vertex colours
    bool lit = true;
    bool castShadows = true;
    int firstVertex = 0;  // Kind::Line: a range of RenderFrame::lineVertices (triangles)
    int vertexCount = 0;
    int sortingOrder = 0;
    float distance = 0;  // from the camera to the centre of the item's bounds
};

struct LightSetup {
    Vec3 direction{0.3f, -1.0f, 0.45f};  // travel direction, unit length
    Color color = Color::White();
    float intensity = 1.0f;
    Color ambient{0.5f, 0.5f, 0.55f, 1};
    bool shadows = true;
    float shadowStrength = 0.55f;
    float shadowDistance = 40.0f;
};

struct RenderFrame {
    int width = 0, height = 0;
    bool hasCamera = false;
    Color clearColor = Color::Black();
    bool skyGradient = true;  // the camera's sky behind the scene; false: clearColor alone
    Mat4 view{1.0f}, projection{1.0f};
    Vec3 cameraPosition{0}, cameraForward{0, 0, 1}, cameraUp{0, 1, 0}, cameraRight{1, 0, 0};
    float fieldOfView = 60, nearClip = 0.3f, farClip = 1000, aspect = 1;
    LightSetup light;

    std::vector<DrawItem> opaque;       // meshes (sorted by mesh) then lines
    std::vector<DrawItem> transparent;  // in draw order
    std::vector<LineVertex> lineVertices;
    std::vector<std::shared_ptr<const Mesh>> keepAlive;

    size_t ItemCount() const { return opaque.size() + transparent.size(); }
};

}  // namespace engine
