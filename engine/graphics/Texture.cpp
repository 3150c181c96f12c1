// Textures handed to the view's backend, and the cache that loads pictures by asset name.
#include "Texture.h"

#include "Backend.h"
#include "Director.h"
#include "Display.h"
#include "FileUtils.h"
#include "Log.h"
#include "Qoi.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace eng {

namespace {
// Larger pictures are refused: they would not fit any renderer and w * h could overflow.
constexpr int kMaxTextureSide = 16384;

// Never destroyed: textures may still be released while the process exits.
std::unordered_set<Texture*>& liveTextures() {
    static auto* all = new std::unordered_set<Texture*>;
    return *all;
}
} // namespace

struct Texture::Pending {
    std::vector<uint32_t> pixels;
    bool argb = false;  // else RGBA8888
    PixelFill fill;     // set while the pixels are still to be read
    bool again = false; // fill may be called again for the same pixels
};

Texture* Texture::make(TextureCache& cache, int width, int height, bool linearFilter) {
    if (width <= 0 || height <= 0 || width > kMaxTextureSide || height > kMaxTextureSide) {
        log("texture: bad size %dx%d", width, height);
        return nullptr;
    }
    static uint64_t serials = 0;
    auto* t = new Texture();
    t->serial_ = ++serials;
    t->width_ = width;
    t->height_ = height;
    t->linear_ = linearFilter;
    t->cache_ = &cache;
    liveTextures().insert(t);
    t->autorelease();
    return t;
}

Texture* Texture::createWithPixels(int width, int height, const uint32_t* rgba, bool linearFilter) {
    return createWithPixels(*TextureCache::getInstance(), width, height, rgba, linearFilter);
}

Texture* Texture::createWithPixels(TextureCache& cache, int width, int height, const uint32_t* rgba,
                                   bool linearFilter) {
    if (!rgba) {
        log("texture: no pixels for %dx%d", width, height);
        return nullptr;
    }
    Texture* t = make(cache, width, height, linearFilter);
    if (!t) return nullptr;
    if (Backend* b = cache.backend()) {
        t->handle_ = b->createTexture(width, height, rgba, linearFilter);
        t->owner_ = t->handle_ ? b : nullptr;
    }
    if (!t->handle_) {
        t->pending_ = std::make_unique<Pending>();
        t->pending_->pixels.assign(rgba, rgba + static_cast<size_t>(width) * static_cast<size_t>(height));
    }
    return t;
}

Texture* Texture::createFilled(int width, int height, bool linearFilter, const PixelFill& fill) {
    if (!fill) return nullptr;
    TextureCache& cache = *TextureCache::getInstance();
    Texture* t = make(cache, width, height, linearFilter);
    if (!t) return nullptr;
    if (Backend* b = cache.backend()) {
        t->handle_ = b->createTextureFilled(width, height, linearFilter, fill);
        if (!t->handle_) return nullptr; // autoreleased: gone with the pool
        t->owner_ = b;
        return t;
    }
    t->pending_ = std::make_unique<Pending>();
    t->pending_->argb = true;
    t->pending_->pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    if (!fill(t->pending_->pixels.data(), width)) return nullptr;
    return t;
}

Texture* Texture::createDeferred(int width, int height, bool linearFilter, PixelFill fill) {
    return createDeferred(*TextureCache::getInstance(), width, height, linearFilter, std::move(fill));
}

Texture* Texture::createDeferred(TextureCache& cache, int width, int height, bool linearFilter,
                                 PixelFill fill) {
    if (!fill) return nullptr;
    Texture* t = make(cache, width, height, linearFilter);
    if (!t) return nullptr;
    t->pending_ = std::make_unique<Pending>();
    t->pending_->fill = std::move(fill);
    return t;
}

Texture* Texture::createRereadable(TextureCache& cache, int width, int height, bool linearFilter,
                                   PixelFill fill) {
    Texture* t = createDeferred(cache, width, height, linearFilter, std::move(fill));
    if (t) t->pending_->again = true;
    return t;
}

bool Texture::isDeferred() const {
    return pending_ && pending_->fill;
}

Texture::~Texture() {
    liveTextures().erase(this);
    if (handle_ && owner_) owner_->destroyTexture(handle_);
}

void* Texture::getBackendHandle() {
    Backend* b = cache_->backend();
    if (!b) return nullptr;
    if (handle_ && owner_ == b) return handle_;
    if (handle_) {
        // Made by a view that was replaced; its pixels are gone with it.
        owner_->destroyTexture(handle_);
        handle_ = nullptr;
        owner_ = nullptr;
    }
    if (pending_ && pending_->fill && pending_->again) {
        // The backend keeps the fill, to read the pixels again after dropping its copy.
        auto asked = std::make_shared<bool>(false);
        handle_ = b->createTextureRefillable(width_, height_, linear_,
                                             [asked, fill = pending_->fill](uint32_t* argb, int pitch) {
                                                 *asked = *asked || argb != nullptr;
                                                 return fill(argb, pitch);
                                             });
        if (handle_) owner_ = b;
        if (handle_ || *asked) pending_.reset();
    } else if (pending_ && pending_->fill) {
        bool asked = false;
        handle_ = b->createTextureFilled(width_, height_, linear_, [&](uint32_t* argb, int pitch) {
            asked = true;
            return pending_->fill(argb, pitch);
        });
        if (handle_) owner_ = b;
        // Pixels that could not be read are not asked for again on every frame.
        if (handle_ || asked) pending_.reset();
    } else if (pending_) {
        const std::vector<uint32_t>& px = pending_->pixels;
        handle_ =
            pending_->argb
                ? b->createTextureFilled(
                      width_, height_, linear_,
                      [&](uint32_t* argb, int pitch) {
                          for (int y = 0; y < height_; ++y)
                              std::copy_n(&px[static_cast<size_t>(y) * static_cast<size_t>(width_)], width_,
                                          argb + static_cast<size_t>(y) * static_cast<size_t>(pitch));
                          return true;
                      })
                : b->createTexture(width_, height_, px.data(), linear_);
        if (handle_) {
            owner_ = b;
            pending_.reset();
        }
    }
    return handle_;
}

void Texture::backendDestroyed(Backend* backend) {
    for (Texture* t : liveTextures()) {
        if (t->owner_ == backend) {
            t->handle_ = nullptr;
            t->owner_ = nullptr;
        }
    }
}

// ---- cache ----

struct TextureCache::Impl {
    std::unordered_map<std::string, Texture*> byName; // retained
};

// The game's entry: the one place that names the app's files and director.
TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache(*FileUtils::getInstance(), [] {
        const Display* view = Director::getInstance()->getDisplay();
        return view ? view->getBackend() : nullptr;
    });
    return instance;
}

TextureCache::TextureCache(FileUtils& files, BackendSource backend)
    : impl_(std::make_unique<Impl>()), files_(files), backend_(std::move(backend)) {}

TextureCache::~TextureCache() = default;

namespace {
// Decodes QOI bytes here, others (PNG, JPEG) through the decoder the platform gave, to packed RGBA8888.
// False when undecodable or nothing can decode them.
bool decodeImage(const TextureCache::Decoder& other, const std::string& bytes, std::vector<uint32_t>& out,
                 int& w, int& h) {
    if (bytes.empty()) return false;
    // QOI (the atlas) is decoded here: quicker than through SDL2_image, which would first map its
    // eight libraries.
    if (Qoi::looksLike(bytes)) return Qoi::decode(bytes, kMaxTextureSide, out, w, h);
    return other && other(bytes, kMaxTextureSide, out, w, h);
}
} // namespace

bool TextureCache::decode(const std::string& name, std::vector<uint32_t>& rgba, int& width,
                          int& height) const {
    keepLargeBuffersOutOfHeap();
    std::string bytes;
    if (name.empty() || !files_.getContents(name, bytes)) {
        log("texture: can't find %s", name.c_str());
        return false;
    }
    return decodeBytes(bytes, name, rgba, width, height);
}

bool TextureCache::decodeBytes(const std::string& bytes, const std::string& what, std::vector<uint32_t>& rgba,
                               int& width, int& height) const {
    keepLargeBuffersOutOfHeap();
    if (!decodeImage(decoder_, bytes, rgba, width, height)) {
        log("texture: can't decode %s", what.c_str());
        return false;
    }
    return true;
}

void TextureCache::keepLargeBuffersOutOfHeap() {
#ifdef __GLIBC__
    // Pictures pass through buffers of megabytes: keep them out of the heap (glibc raises its mmap
    // threshold after the first large free) so each goes back to the system as soon as it is freed.
    static const bool mmapped = mallopt(M_MMAP_THRESHOLD, 256 * 1024) != 0;
    (void)mmapped;
#endif
}

void TextureCache::trimHeap() {
#ifdef __GLIBC__
    // Decoding a large picture leaves tens of megabytes of freed heap behind; hand them back now
    // rather than keep them resident for the whole game.
    malloc_trim(0);
#endif
}

Texture* TextureCache::addImage(const std::string& name) {
    if (Texture* t = getTextureForKey(name)) return t;
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (!decode(name, pixels, w, h)) return nullptr;
    Texture* t = addDecoded(name, pixels, w, h);
    std::vector<uint32_t>().swap(pixels);
    trimHeap();
    return t;
}

Texture* TextureCache::addDecoded(const std::string& name, const std::vector<uint32_t>& rgba, int width,
                                  int height) {
    if (Texture* t = getTextureForKey(name)) return t;
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height))
        return nullptr;
    Texture* t = Texture::createWithPixels(*this, width, height, rgba.data(), true);
    if (!t) return nullptr;
    t->retain();
    impl_->byName[name] = t;
    return t;
}

Texture* TextureCache::getTextureForKey(const std::string& name) const {
    auto it = impl_->byName.find(name);
    return it == impl_->byName.end() ? nullptr : it->second;
}

void TextureCache::removeAllTextures() {
    auto all = std::move(impl_->byName);
    impl_->byName.clear();
    for (auto& [name, t] : all)
        t->release();
}

size_t TextureCache::textureCount() const {
    return impl_->byName.size();
}

} // namespace eng
