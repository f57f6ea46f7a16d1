/*
 * Holds a picture's pixels, converts them from and to encoded files through stb_image, and cuts
 * sprites out of it as clamped rectangles. Pixels arrive either decoded at once or as encoded
 * bytes that wait behind an atomic flag. Code that reads or edits pixels first runs the waiting
 * decode, while code that replaces them all discards the waiting bytes. The deferred decode leaves
 * the version alone, because it already rose when the bytes were accepted. Sprites need only the
 * size, so making one decodes nothing.
 */
#include "engine/assets/Texture.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <atomic>

#include "engine/assets/Sprite.h"
#include "engine/core/Log.h"

namespace engine {
namespace {
// Starts at 1, so ids count up from there; atomic, so textures made on several threads get
// different ids.
std::atomic<uint64_t> g_nextTextureId{1};

// Widens before multiplying, since 30000 x 20000 x 4 is 2.4 billion and would overflow a 32-bit
// int. With a row number as h it gives the offset of that row's first byte.
size_t ByteCount(int w, int h) {
    return static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
}
}  // namespace

Texture::Texture(int width, int height)
    : m_id(g_nextTextureId++), m_width(std::max(1, width)), m_height(std::max(1, height)) {
    m_pixels.assign(ByteCount(m_width, m_height), 0);
}

// Delegating first leaves a blank picture in place when SetPixels rejects the buffer. The version
// is set back to 1 because an accepted buffer has raised it to 2.
Texture::Texture(int width, int height, std::vector<uint8_t> rgba) : Texture(width, height) {
    SetPixels(width, height, std::move(rgba));
    m_version = 1;
}

uint32_t Texture::GetPixel(int x, int y) const {
    // Tested before decoding, so a read outside the picture does not set off the decode.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
    DecodeIfWaiting();
    if (m_format == Format::Alpha8)
        return 0xFFFFFF00u |
               m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
    // Skips the y full rows above: at width 10, pixel (3, 2) starts at byte 80 + 12 = 92.
    const uint8_t* p = &m_pixels[ByteCount(m_width, y) + static_cast<size_t>(x) * 4];
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

void Texture::SetPixel(int x, int y, uint32_t rgba) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    // Must come before the write: m_pixels is empty while a picture waits, and a later decode
    // would replace the whole buffer.
    DecodeIfWaiting();
    if (m_format == Format::Alpha8) {
        m_pixels[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)] =
            uint8_t(rgba);
        ++m_version;
        return;
    }
    uint8_t* p = &m_pixels[ByteCount(m_width, y) + static_cast<size_t>(x) * 4];
    p[0] = uint8_t(rgba >> 24);
    p[1] = uint8_t(rgba >> 16);
    p[2] = uint8_t(rgba >> 8);
    p[3] = uint8_t(rgba);
    ++m_version;
}

bool Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width < 1 || height < 1 || rgba.size() != ByteCount(width, height)) return false;
    // Runs only once the input is accepted, so a rejected buffer leaves a waiting picture intact.
    // Without it the next read would decode the old bytes over the new pixels.
    ForgetWaiting();
    m_width = width;
    m_height = height;
    m_format = Format::Rgba8;
    m_pixels = std::move(rgba);
    ++m_version;
    return true;
}

bool Texture::SetAlphaPixels(int width, int height, std::vector<uint8_t> alpha) {
    if (width < 1 || height < 1 || alpha.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return false;
    ForgetWaiting();
    m_width = width;
    m_height = height;
    m_format = Format::Alpha8;
    m_pixels = std::move(alpha);
    ++m_version;
    return true;
}

bool Texture::LoadImage(const std::vector<uint8_t>& bytes, std::string* error) {
    if (bytes.empty()) {
        if (error) *error = "no bytes";
        return false;
    }
    int w = 0, h = 0, comp = 0;
    // The final 4 makes stb_image deliver RGBA whatever the file holds; comp receives the file's
    // own channel count and is not used.
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &comp, 4);
    if (!data) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "not a picture";
        return false;
    }
    std::vector<uint8_t> pixels(data, data + ByteCount(w, h));
    stbi_image_free(data);
    return SetPixels(w, h, std::move(pixels));
}

bool Texture::LoadImageOnUse(std::vector<uint8_t> bytes, std::string* error) {
    if (bytes.empty()) {
        if (error) *error = "no bytes";
        return false;
    }
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &comp) || w < 1 ||
        h < 1) {
        if (error) *error = stbi_failure_reason() ? stbi_failure_reason() : "not a picture";
        return false;
    }
    std::lock_guard<std::mutex> lock(m_decodeMutex);
    m_width = w;
    m_height = h;
    m_format = Format::Rgba8;
    m_pixels = {};
    m_encoded = std::move(bytes);
    ++m_version;
    // Set last with release order, so a thread that sees the flag through PixelsWaiting also sees
    // the new size and bytes.
    m_waiting.store(true, std::memory_order_release);
    return true;
}

void Texture::DecodeWaiting() const {
    std::lock_guard<std::mutex> lock(m_decodeMutex);
    if (!m_waiting.load(std::memory_order_relaxed)) return;  // another thread was first
    int w = 0, h = 0, comp = 0;
    stbi_uc* data =
        stbi_load_from_memory(m_encoded.data(), static_cast<int>(m_encoded.size()), &w, &h, &comp, 4);
    // Pixel offsets are computed from the size the header gave, so a body of another size is
    // refused rather than stored.
    if (data && w == m_width && h == m_height) {
        m_pixels.assign(data, data + ByteCount(w, h));
    } else {
        const std::string why = !data ? (stbi_failure_reason() ? stbi_failure_reason() : "not a picture")
                                      : "its size differs from its header";
        Log::Error("ASSETS: [" + (m_path.empty() ? m_name : m_path) + "] bad picture: " + why +
                   "; it draws as a plain quad");
        m_pixels.assign(ByteCount(m_width, m_height), 255);
    }
    if (data) stbi_image_free(data);
    m_encoded = {};
    // Cleared after the pixels are in place: readers that find it false skip the mutex and use
    // m_pixels directly.
    m_waiting.store(false, std::memory_order_release);
}

void Texture::ForgetWaiting() {
    if (!PixelsWaiting()) return;
    std::lock_guard<std::mutex> lock(m_decodeMutex);
    m_encoded = {};
    m_waiting.store(false, std::memory_order_release);
}

std::vector<uint8_t> Texture::EncodePng() const {
    DecodeIfWaiting();
    std::vector<uint8_t> out;
    auto append = [](void* context, void* data, int size) {
        auto* v = static_cast<std::vector<uint8_t>*>(context);
        const auto* bytes = static_cast<const uint8_t*>(data);
        v->insert(v->end(), bytes, bytes + size);
    };
    if (m_format == Format::Alpha8) {
        // Filled with 255 for white, then every fourth byte takes the alpha: that of pixel 2 goes
        // to byte 11.
        std::vector<uint8_t> rgba(ByteCount(m_width, m_height), 255);
        for (size_t i = 0; i < m_pixels.size(); ++i)
            rgba[i * 4 + 3] = m_pixels[i];
        if (!stbi_write_png_to_func(append, &out, m_width, m_height, 4, rgba.data(), m_width * 4)) return {};
        return out;
    }
    if (!stbi_write_png_to_func(append, &out, m_width, m_height, 4, m_pixels.data(), m_width * 4)) return {};
    return out;
}

std::shared_ptr<Texture> Texture::Decode(const std::vector<uint8_t>& bytes, std::string* error) {
    auto tex = std::make_shared<Texture>(1, 1);
    if (!tex->LoadImage(bytes, error)) return nullptr;
    return tex;
}

std::shared_ptr<Texture> Texture::DecodeOnUse(std::vector<uint8_t> bytes, std::string* error) {
    auto tex = std::make_shared<Texture>(1, 1);
    if (!tex->LoadImageOnUse(std::move(bytes), error)) return nullptr;
    return tex;
}

// ---- Sprite ----

Sprite::Sprite(std::shared_ptr<Texture> texture, std::string name)
    : Sprite(texture, PixelRect{0, 0, texture ? texture->Width() : 0, texture ? texture->Height() : 0},
             std::move(name)) {}

Sprite::Sprite(std::shared_ptr<Texture> texture, const PixelRect& rect, std::string name)
    : m_texture(std::move(texture)), m_name(std::move(name)) {
    const int tw = m_texture ? m_texture->Width() : 0;
    const int th = m_texture ? m_texture->Height() : 0;
    // The origin is clamped first because the size limits depend on it: in a texture 100 wide, x
    // 90 and width 30 give width 10. With no texture everything becomes 0.
    m_rect.x = std::clamp(rect.x, 0, tw);
    m_rect.y = std::clamp(rect.y, 0, th);
    m_rect.width = std::clamp(rect.width, 0, tw - m_rect.x);
    m_rect.height = std::clamp(rect.height, 0, th - m_rect.y);
    m_nativeSize = Vec2(static_cast<float>(m_rect.width), static_cast<float>(m_rect.height));
}

// Returns the left, top, right and bottom edges as fractions of the texture, not a size: rect (25,
// 10, 50, 20) in 100x50 gives (0.25, 0.2, 0.75, 0.6).
Vec4 Sprite::UvRect() const {
    if (!m_texture) return Vec4(0, 0, 1, 1);
    const float tw = static_cast<float>(m_texture->Width());
    const float th = static_cast<float>(m_texture->Height());
    return Vec4(m_rect.x / tw, m_rect.y / th, (m_rect.x + m_rect.width) / tw,
                (m_rect.y + m_rect.height) / th);
}

std::string Texture::UploadProblem(int maxSize) const {
    // A side equal to the limit still fits: with 4096, 4096x4096 passes and 4097x1 does not.
    if (maxSize <= 0 || (m_width <= maxSize && m_height <= maxSize)) return {};
    const std::string& what = m_path.empty() ? m_name : m_path;
    return "[" + what + "] texture of " + std::to_string(m_width) + "x" + std::to_string(m_height) +
           " pixels is larger than this GPU takes (" + std::to_string(maxSize) + " a side); it is not drawn";
}

}  // namespace engine
