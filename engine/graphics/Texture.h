// A picture in video memory (or the software backend's memory), owned by the texture cache.
#pragma once

#include "Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Backend;
class FileUtils;
class TextureCache;

class Texture : public Ref {
  public:
    // RGBA8888 pixels (packed 0xRRGGBBAA), rows top to bottom; null for a bad size. The pixels are
    // handed to the backend of `cache` (uploaded now if it has one, else on first draw) and not kept
    // afterwards. Without a cache, the app's.
    static Texture* createWithPixels(TextureCache& cache, int width, int height, const uint32_t* rgba,
                                     bool linearFilter = true);
    static Texture* createWithPixels(int width, int height, const uint32_t* rgba, bool linearFilter = true);
    // A picture whose packed 0xAARRGGBB pixels `fill` writes, rows `pitch` pixels apart, straight into
    // the backend's memory where it can (else into a buffer kept until the first draw). Null for a bad
    // size, when the backend can't make it or when `fill` returns false.
    using PixelFill = std::function<bool(uint32_t* argb, int pitch)>;
    static Texture* createFilled(int width, int height, bool linearFilter, const PixelFill& fill);
    // The same, but `fill` runs only when the texture is first drawn, so a picture never drawn is never
    // read. When it returns false the texture draws nothing from then on (its caller logs why).
    static Texture* createDeferred(TextureCache& cache, int width, int height, bool linearFilter,
                                   PixelFill fill);
    static Texture* createDeferred(int width, int height, bool linearFilter, PixelFill fill);
    // A deferred texture whose `fill` can write the same pixels again (read from a file kept open), so
    // the backend may drop its copy and ask for them again; called with null pixels, `fill` says whether
    // it could write them now.
    static Texture* createRereadable(TextureCache& cache, int width, int height, bool linearFilter,
                                     PixelFill fill);
    // True while the pixels of a deferred texture have not been asked for yet.
    bool isDeferred() const;
    ~Texture() override;
    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    // Never the same for two textures of one run, even when one takes the other's address.
    uint64_t getSerial() const { return serial_; }
    // The backend's handle, uploading pending pixels first. Null when no view exists.
    void* getBackendHandle();
    // Called by a backend that is going away: every texture drops its handle there.
    static void backendDestroyed(Backend* backend);

  private:
    Texture() = default;
    static Texture* make(TextureCache& cache, int width, int height, bool linearFilter);
    struct Pending;
    int width_ = 0, height_ = 0;
    bool linear_ = true;
    uint64_t serial_ = 0;
    void* handle_ = nullptr;
    Backend* owner_ = nullptr;      // the backend that made handle_
    TextureCache* cache_ = nullptr; // whose backend draws it
    std::unique_ptr<Pending> pending_;
    friend class TextureCache;
};

// Loads pictures by asset name (through FileUtils) and owns them; everything else only points at them.
// Its textures are drawn by the backend it is given.
class TextureCache {
  public:
    // The game's cache, on the app's files and the backend of the director's view.
    static TextureCache* getInstance();
    // Where the backend is found at the time a texture is made or drawn (null: none yet).
    using BackendSource = std::function<Backend*()>;
    TextureCache(FileUtils& files, BackendSource backend);
    ~TextureCache();
    Backend* backend() const { return backend_ ? backend_() : nullptr; }
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;
    Texture* addImage(const std::string& name); // null when missing or undecodable
    // A picture decoded already (packed RGBA8888), kept under `name` unless one is kept there. Null for
    // a bad size.
    Texture* addDecoded(const std::string& name, const std::vector<uint32_t>& rgba, int width, int height);
    // Reads and decodes a picture to packed RGBA8888 without keeping it. False when missing or undecodable.
    bool decode(const std::string& name, std::vector<uint32_t>& rgba, int& width, int& height) const;
    // The same for a picture's file bytes already read; `what` names it in the log.
    bool decodeBytes(const std::string& bytes, const std::string& what, std::vector<uint32_t>& rgba,
                     int& width, int& height) const;
    // Decodes pictures other than QOI (which is decoded here) to packed RGBA8888, no side over `maxSide`;
    // given by the platform. Without one, only QOI pictures can be read.
    using Decoder = std::function<bool(const std::string& bytes, int maxSide, std::vector<uint32_t>& rgba,
                                       int& width, int& height)>;
    void setImageDecoder(Decoder decoder) { decoder_ = std::move(decoder); }
    const Decoder& imageDecoder() const { return decoder_; }
    // Hands the heap left over by a large decode back to the system.
    static void trimHeap();
    // Buffers of pictures are mapped apart from the heap from now on, so freeing one returns it.
    static void keepLargeBuffersOutOfHeap();
    Texture* getTextureForKey(const std::string& name) const;
    void removeAllTextures();
    size_t textureCount() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    FileUtils& files_;
    BackendSource backend_;
    Decoder decoder_;
};

} // namespace eng
