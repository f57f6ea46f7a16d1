/*
 * Gathers the visible scene into a RenderFrame and passes it to the backend. BuildFrame copies the
 * camera and light first, because culling, detail levels, distances and line ribbons depend on
 * them, then collects meshes, particles and lines, and sorts last. Render draws that frame with
 * the UI list and, if a path is pending, saves the picture just drawn. Items hold raw mesh
 * pointers, so the frame's keepAlive list has to live as long as they do.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>
#include <fstream>

#include "engine/assets/Texture.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/DirectionalLight.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/UiLayer.h"

namespace engine {
namespace {

// The six planes of the view volume (a, b, c, d with a·x + b·y + c·z + d >= 0 inside).
struct Frustum {
    Vec4 planes[6];
    // Each plane is the last row of the matrix plus or minus another row, which restates the clip
    // limits -w <= x, y, z <= w. Built from projection * view, the planes are in world space.
    explicit Frustum(const Mat4& vp) {
        const glm::mat4 m = glm::transpose(vp);  // rows of vp as columns
        planes[0] = m[3] + m[0];
        planes[1] = m[3] - m[0];
        planes[2] = m[3] + m[1];
        planes[3] = m[3] - m[1];
        planes[4] = m[3] + m[2];
        planes[5] = m[3] - m[2];
        // With unit normals the plane equation yields a distance in world units, which
        // SphereVisible can compare with a radius.
        for (Vec4& p : planes)
            p /= glm::length(Vec3(p));
    }
    // Rejects a sphere only when it lies wholly behind one plane. Near the volume's corners a
    // sphere outside may still pass, which costs a draw but loses nothing visible.
    bool SphereVisible(const Vec3& c, float r) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

// How many pixels of the screen's height a shape spans that reaches `extent` from `centre`.
float PixelsAcross(const RenderFrame& f, const Vec3& centre, float extent) {
    // The extent is half the shape's size and the screen spans two clip units, so the factors of
    // two cancel. With a 90 degree vertical field of view (factor 1), height 1000, extent 0.5 and
    // depth 10, the result is 50 pixels.
    const float scale = f.projection[1][1] * static_cast<float>(f.height) * extent;
    if (f.projection[3][3] != 0) return scale;  // orthographic
    const float depth = glm::dot(centre - f.cameraPosition, f.cameraForward);
    // The near distance is the floor, so a centre beside or behind the camera cannot give a zero
    // or negative divisor.
    return scale / std::max(depth, f.nearClip);
}

}  // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend) : m_backend(std::move(backend)) {}
RenderSystem::~RenderSystem() = default;

int RenderSystem::AppendLineRibbon(const LineRenderer& line, const Vec3& eye, std::vector<LineVertex>& out) {
    // Drop repeated points: they give no direction.
    std::vector<Vec3> pts;
    for (const Vec3& p : line.WorldPositions())
        if (pts.empty() || glm::length(p - pts.back()) > 1e-6f) pts.push_back(p);
    if (pts.size() < 2) return 0;
    const Color tint = line.material().color;
    auto mul = [&tint](const Color& c) {
        return Color(c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a);
    };
    const Color c0 = mul(line.StartColor()), c1 = mul(line.EndColor());

    // Width and colour follow the distance along the line, not the point index: points at 0, 1 and
    // 4 get t = 0, 0.25 and 1.
    std::vector<float> along(pts.size(), 0.0f);
    for (size_t i = 1; i < pts.size(); ++i)
        along[i] = along[i - 1] + glm::length(pts[i] - pts[i - 1]);
    const float total = along.back() > 0 ? along.back() : 1.0f;

    // Two ribbon edge points per line point, offset sideways (across the line, facing the eye).
    std::vector<Vec3> left(pts.size()), right(pts.size());
    std::vector<Color> colors(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        // An end point has only one neighbouring segment, so the missing direction is zero and
        // drops out of the sum.
        const Vec3 prev = i > 0 ? glm::normalize(pts[i] - pts[i - 1]) : Vec3(0);
        const Vec3 next = i + 1 < pts.size() ? glm::normalize(pts[i + 1] - pts[i]) : Vec3(0);
        Vec3 dir = prev + next;
        if (ApproxZero(dir)) dir = next != Vec3(0) ? next : prev;  // a full turn back
        dir = glm::normalize(dir);
        Vec3 toEye = eye - pts[i];
        Vec3 side = glm::cross(dir, toEye);
        // The line points straight at the eye here, so the cross product vanishes. A fixed axis
        // that is not nearly parallel to the line replaces the view direction.
        if (glm::length(side) < 1e-6f)
            side = glm::cross(dir, std::fabs(dir.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0));
        side = glm::normalize(side);
        // Keep the ribbon's width at corners (mitre), within reason.
        float miter = 1.0f;
        // The dot product is the cosine of half the turn: a right angle widens the ribbon by 1 /
        // 0.707, about 1.41. The floor of 0.35 caps the factor near 2.86, so sharp corners do not
        // grow long spikes.
        if (i > 0 && i + 1 < pts.size()) miter = 1.0f / std::max(0.35f, glm::dot(dir, next));
        const float t = along[i] / total;
        const float halfWidth = 0.5f * glm::mix(line.StartWidth(), line.EndWidth(), t) * miter;
        left[i] = pts[i] - side * halfWidth;
        right[i] = pts[i] + side * halfWidth;
        colors[i] = Color(glm::mix(c0.r, c1.r, t), glm::mix(c0.g, c1.g, t), glm::mix(c0.b, c1.b, t),
                          glm::mix(c0.a, c1.a, t));
    }
    const size_t before = out.size();
    // Two triangles per segment, so three points add 12 vertices. Neighbouring segments reuse the
    // same edge points and leave no gap at the joint.
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        out.push_back({left[i], colors[i]});
        out.push_back({right[i], colors[i]});
        out.push_back({right[i + 1], colors[i + 1]});
        out.push_back({left[i], colors[i]});
        out.push_back({right[i + 1], colors[i + 1]});
        out.push_back({left[i + 1], colors[i + 1]});
    }
    return static_cast<int>(out.size() - before);
}

RenderFrame RenderSystem::BuildFrame() {
    RenderFrame f;
    const Vec2 size = Camera::ScreenSize();
    f.width = static_cast<int>(size.x);
    f.height = static_cast<int>(size.y);
    Camera* cam = Camera::Main();
    // The frame keeps its size and empty lists, so Render can still pass it on for the UI.
    if (!cam) return f;

    f.hasCamera = true;
    f.clearColor = cam->BackgroundColor();
    f.skyGradient = cam->GetClearFlags() == Camera::ClearFlags::Skybox;
    f.view = cam->ViewMatrix();
    f.projection = cam->ProjectionMatrix();
    const Transform* ct = cam->transform();
    f.cameraPosition = ct->Position();
    f.cameraForward = glm::normalize(ct->Forward());
    f.cameraUp = glm::normalize(ct->Up());
    f.cameraRight = glm::normalize(ct->Right());
    f.fieldOfView = cam->FieldOfView();
    f.nearClip = cam->NearClipPlane();
    f.farClip = cam->FarClipPlane();
    f.aspect = cam->Aspect();

    if (DirectionalLight* l = DirectionalLight::Main()) {
        f.light.direction = l->Direction();
        f.light.color = l->LightColor();
        f.light.intensity = l->Intensity();
        f.light.ambient = l->Ambient();
        f.light.shadows = l->Shadows();
        f.light.shadowStrength = l->ShadowStrength();
        f.light.shadowDistance = l->ShadowDistance();
    } else {
        // The default direction (0.3, -1, 0.45) is about 1.14 long, while LightSetup asks for unit
        // length.
        f.light.direction = glm::normalize(f.light.direction);
    }

    const Frustum frustum(f.projection * f.view);
    auto distanceTo = [&f](const Vec3& p) { return glm::length(p - f.cameraPosition); };

    std::vector<DrawItem> opaqueLines;
    for (MeshRenderer* r : MeshRenderer::All()) {
        if (!r->IsAlive() || !r->gameObject() || !r->IsEffective()) continue;
        std::shared_ptr<const Mesh> mesh = r->SharedMesh();
        if (!mesh || mesh->Triangles().empty()) continue;
        const Bounds b = r->Bounds();
        if (!frustum.SphereVisible(b.center, glm::length(b.Extents()))) continue;
        // A built-in round shape far away or small is drawn with fewer triangles.
        if (r->Shape() != PrimitiveShape::Custom) {
            const Vec3 e = b.Extents();
            const float extent = std::max(e.x, std::max(e.y, e.z));
            // Replaces the mesh before the item takes its pointer, so the item and keepAlive refer
            // to the same detail level.
            mesh = Mesh::Primitive(r->Shape(), Mesh::DetailForPixels(PixelsAcross(f, b.center, extent)));
        }
        DrawItem item;
        item.kind = DrawItem::Kind::Mesh;
        item.mesh = mesh.get();
        item.model = r->transform()->LocalToWorld();
        item.color = r->material().color;
        item.lit = !r->material().unlit;
        item.castShadows = r->CastShadows();
        item.sortingOrder = r->SortingOrder();
        item.distance = distanceTo(b.center);
        // The move empties the local pointer, so it has to follow mesh.get() above.
        f.keepAlive.push_back(std::move(mesh));
        (r->material().IsTransparent() ? f.transparent : f.opaque).push_back(item);
    }

    // One box serves all particles, so they share a mesh pointer and sort into one group; a single
    // keepAlive entry covers them.
    const std::shared_ptr<const Mesh> box = Mesh::Primitive(PrimitiveShape::Box);
    for (ParticleBurst* p : ParticleBurst::All()) {
        // Bursts are listed from construction on, so disabled and finished ones turn up here and
        // must be skipped.
        if (!p->IsAlive() || !p->gameObject() || !p->IsEffective() || !p->IsPlaying()) continue;
        const bool transparent = p->GetColor().a < 0.999f;
        for (const ParticleBurst::Particle& q : p->Particles()) {
            const float s = q.CurrentSize();
            // A cube of edge s reaches 0.87 s from its centre, so a radius of s encloses it at any
            // rotation.
            if (s <= 0 || !frustum.SphereVisible(q.position, s)) continue;
            DrawItem item;
            item.mesh = box.get();
            // Applied right to left: scale, then rotate about the cube's own centre, then move
            // into the world.
            item.model = glm::translate(Mat4(1.0f), q.position) * glm::mat4_cast(q.rotation) *
                         glm::scale(Mat4(1.0f), Vec3(s));
            item.color = p->GetColor();
            item.castShadows = false;
            item.distance = distanceTo(q.position);
            (transparent ? f.transparent : f.opaque).push_back(item);
        }
    }
    f.keepAlive.push_back(box);

    for (LineRenderer* l : LineRenderer::All()) {
        if (!l->IsAlive() || !l->gameObject() || !l->IsEffective() || l->PositionCount() < 2) continue;
        const Bounds b = l->Bounds();
        if (!frustum.SphereVisible(b.center, glm::length(b.Extents()))) continue;
        DrawItem item;
        item.kind = DrawItem::Kind::Line;
        item.lit = false;
        item.castShadows = false;
        // Must be read before AppendLineRibbon grows the shared vertex list, as it marks where
        // this line's range begins.
        item.firstVertex = static_cast<int>(f.lineVertices.size());
        item.vertexCount = AppendLineRibbon(*l, f.cameraPosition, f.lineVertices);
        // Fewer than two distinct points produce no ribbon, even though PositionCount passed the
        // check above.
        if (item.vertexCount == 0) continue;
        item.sortingOrder = l->SortingOrder();
        item.distance = distanceTo(b.center);
        const bool transparent =
            l->material().IsTransparent() || l->StartColor().a < 0.999f || l->EndColor().a < 0.999f;
        (transparent ? f.transparent : opaqueLines).push_back(item);
    }

    // Grouped by mesh for batching, near ones first within a group so hidden surfaces fail the
    // depth test before they are shaded.
    std::stable_sort(f.opaque.begin(), f.opaque.end(), [](const DrawItem& a, const DrawItem& b) {
        // The address only brings equal meshes together; the order between groups has no meaning.
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        return a.distance < b.distance;
    });
    // Added after the sort, since lines have a null mesh and would otherwise be sorted in among
    // the mesh groups.
    f.opaque.insert(f.opaque.end(), opaqueLines.begin(), opaqueLines.end());
    std::stable_sort(f.transparent.begin(), f.transparent.end(), [](const DrawItem& a, const DrawItem& b) {
        // Sorting order outranks distance: an item of order 0 at distance 2 is drawn before one of
        // order 1 at distance 50.
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.distance > b.distance;
    });
    return f;
}

void RenderSystem::Render() {
    RenderFrame frame = BuildFrame();
    // Counted before the backend check, so LastItemCount also works when nothing draws.
    m_lastItems = frame.ItemCount();
    if (!m_backend) return;
    m_backend->DrawFrame(frame, CurrentUiDrawList());
    if (!m_screenshotPath.empty()) SaveScreenshot();
}

void RenderSystem::RequestScreenshot(const std::string& path) {
    // A second request before the next drawn frame replaces the first; only one path is pending at
    // a time.
    m_screenshotPath = path;
    m_screenshotWritten = false;
}

void RenderSystem::SaveScreenshot() {
    const std::string path = m_screenshotPath;
    // Cleared before anything can fail, so a failed screenshot is reported once and not tried
    // again each frame.
    m_screenshotPath.clear();
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    if (!m_backend->ReadPixels(w, h, rgba)) {
        Log::Error("RENDER: screenshot: the frame could not be read back");
        return;
    }
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;  // the picture, not the blend alpha
    Texture picture(w, h, std::move(rgba));
    const std::vector<uint8_t> png = picture.EncodePng();
    std::ofstream out(path, std::ios::binary);
    // A file that could not be opened fails the write as well, so this one test covers both cases.
    // On failure m_screenshotWritten stays false.
    if (png.empty() ||
        !out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()))) {
        Log::Error("RENDER: screenshot: cannot write \"" + path + "\"");
        return;
    }
    m_screenshotWritten = true;
    Log::Info("RENDER: screenshot " + std::to_string(w) + "x" + std::to_string(h) + " saved to \"" + path +
              "\"");
}

}  // namespace engine
