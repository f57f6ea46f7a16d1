// A picture in memory: RGBA8 pixels, rows top to bottom, with a process-unique id that renderers
// use as the key of their uploaded copy. Version() changes whenever the pixels are replaced, so a
// renderer knows when to upload again. A coverage picture (a font atlas) may instead hold one
// alpha byte a pixel, white in colour (Format::Alpha8): a quarter of the memory, here and on the
// drawing side; GetPixel and EncodePng read it as white with that alpha.
// Decoding takes PNG and JPEG (and the other formats stb_image reads); encoding writes PNG.
// A picture loaded with LoadImageOnUse knows its size at once but decodes its pixels only when
// something first reads them (a renderer's upload), so a run that never draws never decodes;
// that first read may come from any thread (a mutex guards it).
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class Texture {
public:
    enum class Format : int32_t { Rgba8 = 0, Alpha8 = 1 };

    /// A texture of the given size, every pixel transparent black (sizes below 1 become 1).
    Texture(int width = 1, int height = 1);
    /// A texture from RGBA8 pixels; `rgba` must hold width * height * 4 bytes (else it is blank).
    Texture(int width, int height, std::vector<uint8_t> rgba);
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    uint64_t Id() const { return m_id; }
    uint64_t Version() const { return m_version; }
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    Format PixelFormat() const { return m_format; }
    /// Bytes a pixel: 4 (Rgba8) or 1 (Alpha8).
    int BytesPerPixel() const { return m_format == Format::Alpha8 ? 1 : 4; }
    /// width * height * BytesPerPixel() bytes, row 0 at the top (decoded now if they wait).
    const std::vector<uint8_t>& Pixels() const {
        DecodeIfWaiting();
        return m_pixels;
    }
    /// Whether the pixels still wait in their encoded form (nothing has read them yet).
    bool PixelsWaiting() const { return m_waiting.load(std::memory_order_acquire); }

    const std::string& Name() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    /// The resource path it was loaded from ("" for a texture made in code), for messages.
    const std::string& Path() const { return m_path; }
    void SetPath(const std::string& path) { m_path = path; }

    /// Why a GPU whose textures may be at most `maxSize` pixels a side cannot take this picture,
    /// naming its path (or name) and both sizes; "" when it can (or when `maxSize` is unknown, 0).
    std::string UploadProblem(int maxSize) const;

    /// RGBA of one pixel as 0xRRGGBBAA; 0 outside the picture.
    uint32_t GetPixel(int x, int y) const;
    void SetPixel(int x, int y, uint32_t rgba);
    /// Replaces size and pixels; `rgba` must hold width * height * 4 bytes (else nothing changes
    /// and false is returned).
    bool SetPixels(int width, int height, std::vector<uint8_t> rgba);
    /// Replaces size and pixels with one alpha byte a pixel (the format becomes Alpha8); `alpha`
    /// must hold width * height bytes (else nothing changes and false is returned).
    bool SetAlphaPixels(int width, int height, std::vector<uint8_t> alpha);

    /// The pixels to change in place (size and format stay); call MarkChanged() after, so that
    /// renderers upload them again.
    uint8_t* EditPixels() {
        DecodeIfWaiting();
        return m_pixels.data();
    }
    void MarkChanged() { ++m_version; }

    /// Replaces size and content with the encoded picture in `bytes`. On failure the texture is
    /// unchanged, false is returned and `error` (when given) says why. Nothing is logged here.
    bool LoadImage(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    /// Like LoadImage, but reads only the header now (size and format; a damaged header fails
    /// here) and keeps the bytes until the pixels are first read. A body that fails to decode
    /// then logs an error naming Path() and reads as opaque white of the header's size, which
    /// draws like a picture-less quad.
    bool LoadImageOnUse(std::vector<uint8_t> bytes, std::string* error = nullptr);
    /// The picture as PNG bytes (empty on failure).
    std::vector<uint8_t> EncodePng() const;

    /// A new texture from encoded bytes, or nullptr (with `error` set) when they do not decode.
    static std::shared_ptr<Texture> Decode(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
    /// The same through LoadImageOnUse: nullptr only when the header is damaged.
    static std::shared_ptr<Texture> DecodeOnUse(std::vector<uint8_t> bytes, std::string* error = nullptr);

private:
    void DecodeIfWaiting() const {
        if (PixelsWaiting()) DecodeWaiting();
    }
    void DecodeWaiting() const;
    /// Drops bytes still waiting (their pixels are being replaced).
    void ForgetWaiting();

    uint64_t m_id;
    uint64_t m_version = 1;
    int m_width;
    int m_height;
    Format m_format = Format::Rgba8;
    // Decoding on first read changes no visible state (size, format and version stay), hence
    // mutable.
    mutable std::vector<uint8_t> m_pixels;
    mutable std::vector<uint8_t> m_encoded;
    mutable std::atomic<bool> m_waiting{false};
    mutable std::mutex m_decodeMutex;
    std::string m_name;
    std::string m_path;
};

}  // namespace engine
