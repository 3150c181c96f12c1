// The two backends on SDL_Renderer: a desktop window (accelerated when possible) and a headless
// XRGB8888 image drawn by the software renderer. Both rasterise the draw list the same way.
#include "Backend.h"

#include "FileUtils.h"
#include "ImageLibrary.h"
#include "Log.h"
#include "PackedPicture.h"
#include "Platform.h"
#include "Renderer.h"
#include "Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace eng {

namespace {

// Screenshots go to memory first so the file can be written atomically.
struct MemoryWriter {
    std::string data;
    size_t pos = 0;
};

Sint64 memSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<MemoryWriter*>(rw->hidden.unknown.data1)->data.size());
}

Sint64 memSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* m = static_cast<MemoryWriter*>(rw->hidden.unknown.data1);
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? static_cast<Sint64>(m->pos)
                                          : static_cast<Sint64>(m->data.size());
    Sint64 to = base + offset;
    if (to < 0) return -1;
    m->pos = static_cast<size_t>(to);
    return to;
}

size_t memRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

size_t memWrite(SDL_RWops* rw, const void* ptr, size_t size, size_t num) {
    auto* m = static_cast<MemoryWriter*>(rw->hidden.unknown.data1);
    const size_t n = size * num;
    if (m->pos + n > m->data.size()) m->data.resize(m->pos + n);
    std::memcpy(m->data.data() + m->pos, ptr, n);
    m->pos += n;
    return num;
}

int memClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

// Any 32-bit surface as packed 0x00RRGGBB rows.
bool readSurface(SDL_Surface* surface, std::vector<uint32_t>& xrgb, int& w, int& h) {
    if (!surface || surface->format->BytesPerPixel != 4) return false;
    w = surface->w;
    h = surface->h;
    xrgb.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    SDL_LockSurface(surface);
    const SDL_PixelFormat* f = surface->format;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) +
                                                            static_cast<size_t>(y) * surface->pitch);
        for (int x = 0; x < w; ++x) {
            const uint32_t p = row[x];
            xrgb[static_cast<size_t>(y) * w + x] = (((p & f->Rmask) >> f->Rshift) << 16) |
                                                   (((p & f->Gmask) >> f->Gshift) << 8) |
                                                   ((p & f->Bmask) >> f->Bshift);
        }
    }
    SDL_UnlockSurface(surface);
    return true;
}

// Pictures are kept packed (PackedPicture: runs of their rows, or three bytes a pixel) when that takes
// at most three quarters of their plain pixels; smaller pictures than this are kept plain.
bool g_packPictures = true;
constexpr int kMinPackedPixels = 64 * 64;

// Textures this small may be resampled whole for any one of their pictures.
constexpr int kSmallTexturePixels = 256 * 256;
// Larger single pictures drawn at another size are scaled as they are drawn.
constexpr int kMaxSubFitPixels = 512 * 512;

inline float roundf_(float v) {
    return std::floor(v + 0.5f);
}

// A texture as the backend keeps it. With a software renderer the pixels are read back in place:
// copies drawn at a half or a third of the picture's size use a box-filtered smaller copy (blitting
// 1:1 is many times faster than scaling), and the fully opaque rows of a picture are copied without
// blending.
struct TexRec {
    static constexpr int kMaxLevel = 4;
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    bool linear = true;
    bool readable = false; // a software renderer's streaming texture: its pixels can be read
    // Writes the pixels again (a picture read from a file kept open): while the picture is drawn from
    // one resampled copy, `tex` is let go (null) and made again from here when it is needed.
    Backend::PixelFill again;
    // The picture as runs, when kept so: copies at its own size are drawn from them, `tex` is let go
    // and unpacked again only for copies of another kind.
    PackedPicture packed;
    uint64_t texUsed = 0; // the frame `tex` was last drawn from
    struct Level {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        bool tried = false;
    };
    Level levels[kMaxLevel + 1]; // index k >= 2: 1/k of the size; 0 and 1 unused
    // The picture resampled once to a ratio a scaled window draws it at (one per pixel density of
    // the pictures in an atlas), so it is copied 1:1 instead of filtered every frame.
    struct Fit : Level {
        PackedPicture packed; // the copy's pixels, kept so instead of `tex` when that is smaller
        float ratio = 0;
        SDL_Rect madeFor{}; // the source's size and the size it was drawn at when made (x, y unused)
        uint64_t drawn = 0; // the frame it was last drawn in
        bool let = false;   // let go, not drawn for a while: made again if it is drawn again
    };
    static constexpr size_t kMaxFits = 4;
    std::vector<Fit> fits;
    float fitsFrameScale = 0; // the window scale the fits were made for
    // Single pictures resampled to the size they are drawn at, when resampling the whole texture for
    // them would not pay (one card of a sheet, grown while it is carried); the least used of all the
    // textures' goes first.
    struct SubFit {
        SDL_Rect src{};
        int w = 0, h = 0;
        bool is(const SDL_Rect& r, int dw, int dh) const {
            return src.x == r.x && src.y == r.y && src.w == r.w && src.h == r.h && w == dw && h == dh;
        }
        SDL_Texture* tex = nullptr; // null while only the runs are kept
        uint64_t used = 0;
        uint64_t drawn = 0; // the frame it was last drawn in
        SDL_Rect core{};    // its opaque core (see opaqueCore), once known
        bool coreKnown = false;
        PackedPicture packed;
    };
    static constexpr size_t kMaxSubFits = 4;
    std::vector<SubFit> subFits;
    // The opaque core of a source rectangle at a level, keyed by level and rectangle.
    std::unordered_map<uint64_t, SDL_Rect> cores;
    // The last source rectangle copied 1:1, and at which window scale.
    SDL_Rect plainSrc{};
    float plainScale = 0;
};

// Averages k x k blocks in premultiplied alpha, so transparent pixels do not darken the edges.
std::vector<uint32_t> boxDown(const uint32_t* src, int pitch, int w, int h, int k, int& ow, int& oh) {
    ow = w / k;
    oh = h / k;
    std::vector<uint32_t> out(static_cast<size_t>(ow) * static_cast<size_t>(oh));
    const int n = k * k;
    for (int y = 0; y < oh; ++y) {
        for (int x = 0; x < ow; ++x) {
            uint32_t sa = 0, sr = 0, sg = 0, sb = 0;
            for (int dy = 0; dy < k; ++dy) {
                const uint32_t* row =
                    &src[static_cast<size_t>(y * k + dy) * pitch + static_cast<size_t>(x * k)];
                for (int dx = 0; dx < k; ++dx) {
                    const uint32_t p = row[dx];
                    const uint32_t a = p >> 24;
                    sa += a;
                    sr += ((p >> 16) & 0xff) * a;
                    sg += ((p >> 8) & 0xff) * a;
                    sb += (p & 0xff) * a;
                }
            }
            uint32_t pixel = 0;
            if (sa > 0) {
                const uint32_t a = (sa + n / 2) / n;
                pixel = (a << 24) | (((sr + sa / 2) / sa) << 16) | (((sg + sa / 2) / sa) << 8) |
                        ((sb + sa / 2) / sa);
            }
            out[static_cast<size_t>(y) * ow + x] = pixel;
        }
    }
    return out;
}

class SdlBackend : public Backend {
  public:
    ~SdlBackend() override { release(); }

    void* createTexture(int width, int height, const uint32_t* rgba, bool linearFilter) override;
    bool saveScreenshot(const std::string& path) override;

    void setTextInput(bool shown) override {
        // Nothing to do without a video system.
        if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
        if (shown)
            SDL_StartTextInput();
        else
            SDL_StopTextInput();
    }

    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }

    void* createTextureFilled(int width, int height, bool linear, const PixelFill& fill) override {
        if (!renderer_ || width <= 0 || height <= 0 || !fill) return nullptr;
        SDL_Texture* tex = nullptr;
        if (software_) {
            // A streaming texture of the software renderer is a plain surface: filled where it lies.
            tex = create(renderer_, width, height, linear);
            void* px = nullptr;
            int pitch = 0;
            bool ok = tex && SDL_LockTexture(tex, nullptr, &px, &pitch) == 0;
            if (ok) {
                ok = fill(static_cast<uint32_t*>(px), pitch / 4);
                SDL_UnlockTexture(tex);
            }
            if (!ok && tex) {
                SDL_DestroyTexture(tex);
                tex = nullptr;
            }
        } else {
            // Static textures of a GPU renderer keep no copy in memory; the pixels pass through once.
            std::vector<uint32_t> argb(static_cast<size_t>(width) * static_cast<size_t>(height));
            if (fill(argb.data(), width)) tex = upload(width, height, argb.data(), linear);
        }
        if (!tex) return nullptr;
        auto* rec = new TexRec;
        rec->tex = tex;
        rec->w = width;
        rec->h = height;
        rec->linear = linear;
        rec->readable = software_;
        recs_.insert(rec);
        if (software_ && packing_ && width * height >= kMinPackedPixels) pack(*rec);
        return rec;
    }

    void* createTextureRefillable(int width, int height, bool linear, const PixelFill& fill) override {
        auto* rec = static_cast<TexRec*>(createTextureFilled(width, height, linear, fill));
        if (rec && software_) rec->again = fill;
        return rec;
    }

    size_t textureBytes() const override {
        auto bytes = [](int w, int h) { return static_cast<size_t>(w) * static_cast<size_t>(h) * 4; };
        size_t n = 0;
        for (const TexRec* rec : recs_) {
            if (rec->tex) n += bytes(rec->w, rec->h);
            for (const auto& l : rec->levels)
                if (l.tex) n += bytes(l.w, l.h);
            for (const auto& f : rec->fits)
                n += (f.tex ? bytes(f.w, f.h) : 0) + f.packed.bytes();
            for (const auto& f : rec->subFits)
                n += (f.tex ? bytes(f.w, f.h) : 0) + f.packed.bytes();
            n += rec->packed.bytes();
        }
        for (const auto& p : passing_)
            n += bytes(p->capW, p->capH);
        return n + bytes(scratchW_, scratchH_);
    }

    void destroyTexture(void* handle) override {
        auto* rec = static_cast<TexRec*>(handle);
        if (!rec || !recs_.erase(rec)) return;
        if (rec->tex) SDL_DestroyTexture(rec->tex);
        for (auto& l : rec->levels)
            if (l.tex) SDL_DestroyTexture(l.tex);
        for (auto& f : rec->fits)
            if (f.tex) SDL_DestroyTexture(f.tex);
        for (auto& f : rec->subFits)
            if (f.tex) SDL_DestroyTexture(f.tex);
        for (auto& p : passing_)
            if (p->rec == rec) p->rec = nullptr;
        delete rec;
    }

    void draw(const Renderer& renderer, const Frame& frame) override;

  protected:
    // The XRGB8888 image the renderer draws into, when it can be written directly (headless only).
    virtual SDL_Surface* directTarget() const { return nullptr; }
    // Called once the renderer exists.
    void rendererReady() {
        SDL_RendererInfo info{};
        software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    // Frees every texture and the renderer; subclasses call it before freeing what the renderer draws to.
    void release() {
        // Nobody may use these handles any more; SDL frees the textures with the renderer.
        Texture::backendDestroyed(this);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        scratch_ = nullptr;
        scratchW_ = scratchH_ = 0;
        passing_.clear();
        for (TexRec* rec : recs_)
            delete rec;
        recs_.clear();
    }

    SDL_Renderer* renderer_ = nullptr;
    int width_ = 0, height_ = 0;
    bool software_ = false;
    bool packing_ = g_packPictures;

    // Hands every picture over to a new software renderer and destroys the old one (the image it
    // drew to changes size). False, changing nothing, when a picture can't be read or made again.
    bool moveTextures(SDL_Renderer* next) {
        if (!software_ || !next) return false;
        std::vector<std::pair<TexRec*, SDL_Texture*>> moved;
        bool ok = true;
        for (TexRec* rec : recs_) {
            int pitch = 0;
            SDL_Texture* tex = nullptr;
            if (!rec->packed.empty()) {
                // Unpacked again on the new renderer when it is needed.
                moved.emplace_back(rec, nullptr);
                continue;
            }
            if (!rec->tex) {
                // Let go while drawn from a resampled copy: read again for the new renderer.
                tex = remake(next, *rec);
                if (!tex) {
                    ok = false;
                    break;
                }
                moved.emplace_back(rec, tex);
                continue;
            }
            const uint32_t* px = readPixels(rec->tex, pitch);
            if (px) {
                tex = upload(next, rec->w, rec->h, px, rec->linear, pitch * 4);
                SDL_UnlockTexture(rec->tex);
            }
            if (!tex) {
                ok = false;
                break;
            }
            moved.emplace_back(rec, tex);
        }
        if (!ok) {
            for (auto& [rec, tex] : moved)
                if (tex) SDL_DestroyTexture(tex);
            return false;
        }
        for (auto& [rec, tex] : moved) {
            // Smaller and resampled copies are made again on the new renderer when first needed.
            for (auto& l : rec->levels) {
                if (l.tex) SDL_DestroyTexture(l.tex);
                l = TexRec::Level{};
            }
            for (auto& f : rec->fits)
                if (f.tex) SDL_DestroyTexture(f.tex);
            rec->fits.clear();
            for (auto& f : rec->subFits)
                if (f.tex) SDL_DestroyTexture(f.tex);
            rec->subFits.clear();
            rec->fitsFrameScale = 0;
            rec->cores.clear();
            if (rec->tex) SDL_DestroyTexture(rec->tex);
            rec->tex = tex;
        }
        if (scratch_) SDL_DestroyTexture(scratch_);
        scratch_ = nullptr;
        scratchW_ = scratchH_ = 0;
        dropPassing([](const Passing&) { return true; });
        SDL_DestroyRenderer(renderer_);
        renderer_ = next;
        rendererReady();
        return true;
    }

  private:
    // Software renderers get streaming textures: they are plain surfaces whose pixels the backend
    // reads in place (see readPixels), so no second copy is kept.
    SDL_Texture* upload(int w, int h, const void* argb, bool linear, int pitchBytes = 0) {
        return upload(renderer_, w, h, argb, linear, pitchBytes);
    }
    SDL_Texture* upload(SDL_Renderer* to, int w, int h, const void* argb, bool linear, int pitchBytes = 0) {
        SDL_Texture* tex = create(to, w, h, linear);
        if (tex) SDL_UpdateTexture(tex, nullptr, argb, pitchBytes > 0 ? pitchBytes : w * 4);
        return tex;
    }
    SDL_Texture* create(SDL_Renderer* to, int w, int h, bool linear) const {
        SDL_Texture* tex =
            SDL_CreateTexture(to, SDL_PIXELFORMAT_ARGB8888,
                              software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, w, h);
        if (!tex) {
            log("texture: can't create %dx%d: %s", w, h, SDL_GetError());
            return nullptr;
        }
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        return tex;
    }

    // A let-go picture's pixels read again into a new texture of `to`; null when they can't be.
    SDL_Texture* remake(SDL_Renderer* to, TexRec& rec) const {
        if (!rec.again && rec.packed.empty()) return nullptr;
        SDL_Texture* tex = create(to, rec.w, rec.h, rec.linear);
        void* px = nullptr;
        int pitch = 0;
        bool ok = tex && SDL_LockTexture(tex, nullptr, &px, &pitch) == 0;
        if (ok) {
            if (!rec.packed.empty())
                rec.packed.unpack(static_cast<uint32_t*>(px), pitch / 4);
            else
                ok = rec.again(static_cast<uint32_t*>(px), pitch / 4);
            SDL_UnlockTexture(tex);
        }
        if (!ok && tex) {
            SDL_DestroyTexture(tex);
            tex = nullptr;
        }
        if (!tex) log("texture: can't read a %dx%d picture again", rec.w, rec.h);
        return tex;
    }
    // The picture's own pixels, read again if they were let go; false when they can't be.
    bool source(TexRec& rec) {
        if (!rec.tex) {
            rec.tex = remake(renderer_, rec);
            // Read again from the file: kept as runs again, for the copies at its own size.
            if (rec.tex && rec.packed.empty() && software_ && packing_ && rec.w * rec.h >= kMinPackedPixels)
                pack(rec, false);
        }
        rec.texUsed = frames_;
        return rec.tex != nullptr;
    }

    // Whether the picture is kept in a form copy() draws from without its own pixels.
    static bool kept(const TexRec& rec) {
        return !rec.packed.empty() || std::any_of(rec.fits.begin(), rec.fits.end(),
                                                  [](const TexRec::Fit& f) { return !f.packed.empty(); });
    }
    // A packed picture's pixels unpacked only to make a copy of another size from them.
    static void letSourceGo(TexRec& rec) {
        if (rec.packed.empty() || !rec.tex) return;
        SDL_DestroyTexture(rec.tex);
        rec.tex = nullptr;
    }
    // The picture's pixels kept as runs instead, when that is smaller; its own let go unless they are
    // being drawn from.
    void pack(TexRec& rec, bool letGo = true) {
        int pitch = 0;
        const uint32_t* px = readPixels(rec.tex, pitch);
        if (!px) return;
        const size_t plain = static_cast<size_t>(rec.w) * static_cast<size_t>(rec.h) * 4;
        rec.packed = PackedPicture::pack(px, pitch, rec.w, rec.h, plain / 4 * 3);
        SDL_UnlockTexture(rec.tex);
        if (rec.packed.empty() || !letGo) return;
        SDL_DestroyTexture(rec.tex);
        rec.tex = nullptr;
    }
    // A 1:1 copy of a packed picture straight into the image, with a pixel more at the right or the
    // bottom edge (as copy() pads); false when it can't be drawn so.
    bool packedCopy(const PackedPicture& packed, const SDL_Rect& src, const SDL_FRect& dst, const Color4B& c,
                    int flip, int padW, int padH);
    // A texture of the runs' pixels, or null.
    SDL_Texture* unpacked(const PackedPicture& packed, bool linear) {
        SDL_Texture* tex = create(renderer_, packed.width(), packed.height(), linear);
        void* px = nullptr;
        int pitch = 0;
        if (!tex) return nullptr;
        if (SDL_LockTexture(tex, nullptr, &px, &pitch) != 0) {
            SDL_DestroyTexture(tex);
            return nullptr;
        }
        packed.unpack(static_cast<uint32_t*>(px), pitch / 4);
        SDL_UnlockTexture(tex);
        return tex;
    }

    // The pixels of a software renderer's streaming texture, in place, with the row pitch in pixels;
    // null when they can't be read. Unlock with SDL_UnlockTexture.
    static const uint32_t* readPixels(SDL_Texture* tex, int& pitch) {
        void* px = nullptr;
        int bytes = 0;
        if (!tex || SDL_LockTexture(tex, nullptr, &px, &bytes) != 0) return nullptr;
        pitch = bytes / 4;
        return static_cast<const uint32_t*>(px);
    }

    // sw x sh pixels, rows `pitch` pixels apart, resampled to dw x dh (bilinear) as a new texture.
    // Or kept as runs in `packed` instead (when given, and smaller): null then.
    SDL_Texture* stretched(const uint32_t* px, int pitch, int sw, int sh, int dw, int dh, bool linear,
                           PackedPicture* packed = nullptr) {
        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(px), sw, sh, 32,
                                                               pitch * 4, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* to = SDL_CreateRGBSurfaceWithFormat(0, dw, dh, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Texture* made = nullptr;
        if (from && to && SDL_SoftStretchLinear(from, nullptr, to, nullptr) == 0) {
            if (packed && software_ && packing_ && dw * dh >= kMinPackedPixels) {
                const size_t plain = static_cast<size_t>(dw) * static_cast<size_t>(dh) * 4;
                *packed = PackedPicture::pack(static_cast<const uint32_t*>(to->pixels), to->pitch / 4, dw, dh,
                                              plain / 4 * 3);
            }
            if (!packed || packed->empty()) made = upload(dw, dh, to->pixels, linear, to->pitch);
        }
        if (from) SDL_FreeSurface(from);
        if (to) SDL_FreeSurface(to);
        return made;
    }

    // The picture at `ratio` times its size (bilinear, once), as fit number `index`.
    bool makeFit(TexRec& rec, TexRec::Fit& l) {
        l.tried = true;
        const int w = static_cast<int>(std::lround(static_cast<float>(rec.w) * l.ratio));
        const int h = static_cast<int>(std::lround(static_cast<float>(rec.h) * l.ratio));
        int pitch = 0;
        if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || !source(rec)) return false;
        const uint32_t* px = readPixels(rec.tex, pitch);
        if (!px) return false;
        l.packed = PackedPicture();
        l.tex = stretched(px, pitch, rec.w, rec.h, w, h, rec.linear, &l.packed);
        SDL_UnlockTexture(rec.tex);
        ++stats_.resampled;
        letSourceGo(rec);
        if (!l.tex && l.packed.empty()) return false;
        l.w = w;
        l.h = h;
        return true;
    }

    // The fit whose ratio draws src at dst's size within two pixels (a quad starting on a fraction
    // of a pixel varies in its rounded size), made on first use; its index, or -1.
    int fitFor(TexRec& rec, const SDL_Rect& src, int dw, int dh) {
        if (rec.fitsFrameScale != scale_) {
            for (auto& f : rec.fits)
                if (f.tex) SDL_DestroyTexture(f.tex);
            rec.fits.clear();
            std::erase_if(rec.cores, [](const auto& kv) { return (kv.first >> 56) >= 8; });
            rec.fitsFrameScale = scale_;
        }
        auto close = [&](float ratio) {
            return std::fabs(static_cast<float>(dw) - static_cast<float>(src.w) * ratio) <= 2 &&
                   std::fabs(static_cast<float>(dh) - static_cast<float>(src.h) * ratio) <= 2;
        };
        // A picture drawn a little wider than tall (rounded to whole pixels each way) takes the fit made
        // for it again, though its ratio, taken from the width, misses the height by more than that.
        auto madeFor = [&](const SDL_Rect& m) {
            return m.w == src.w && m.h == src.h && m.x == dw && m.y == dh;
        };
        for (size_t i = 0; i < rec.fits.size(); ++i) {
            TexRec::Fit& f = rec.fits[i];
            if (!close(f.ratio) && !madeFor(f.madeFor)) continue;
            if (f.let && makeFit(rec, f)) f.let = false;
            f.drawn = frames_;
            return f.tex || !f.packed.empty() ? static_cast<int>(i) : -1;
        }
        if (rec.fits.size() >= TexRec::kMaxFits || src.w < 8 || src.h < 8) return -1;
        // Not for the sizes a picture passes through as it grows or shrinks (see passingFit), nor for
        // one it has a copy of its own at.
        if (changingSize(rec, src, dw, dh)) return -1;
        for (const auto& f : rec.subFits)
            if (f.is(src, dw, dh)) return -1;
        // Snapped to the window scale over a power of two, where the atlas's densities lie.
        float ratio = static_cast<float>(dw) / static_cast<float>(src.w);
        for (float d : {1.0f, 0.5f, 2.0f, 0.25f, 4.0f})
            if (close(scale_ * d)) {
                ratio = scale_ * d;
                break;
            }
        TexRec::Fit f;
        f.ratio = ratio;
        f.madeFor = SDL_Rect{dw, dh, src.w, src.h};
        f.drawn = frames_;
        makeFit(rec, f);
        rec.fits.push_back(std::move(f));
        const TexRec::Fit& made = rec.fits.back();
        return made.tex || !made.packed.empty() ? static_cast<int>(rec.fits.size() - 1) : -1;
    }

    // The source rectangle alone resampled to dw x dh (bilinear, once), or null. Valid until the
    // next one is made.
    TexRec::SubFit* subFit(TexRec& rec, const SDL_Rect& src, int dw, int dh) {
        for (auto& f : rec.subFits) {
            if (f.is(src, dw, dh)) {
                f.used = ++subFitClock_;
                f.drawn = frames_;
                return &f;
            }
        }
        if (dw <= 0 || dh <= 0 || dw * dh > kMaxSubFitPixels || src.x < 0 || src.y < 0 || src.w <= 0 ||
            src.h <= 0 || src.x + src.w > rec.w || src.y + src.h > rec.h)
            return nullptr;
        PackedPicture runs;
        SDL_Texture* made = keptFromPassing(rec, src, dw, dh);
        if (!made) {
            if (!rec.tex && !rec.packed.empty()) {
                // Only this picture of the sheet unpacked.
                std::vector<uint32_t> part(static_cast<size_t>(src.w) * static_cast<size_t>(src.h));
                rec.packed.unpack(src.x, src.y, src.w, src.h, part.data(), src.w);
                made = stretched(part.data(), src.w, src.w, src.h, dw, dh, rec.linear, &runs);
            } else {
                int pitch = 0;
                const uint32_t* px = source(rec) ? readPixels(rec.tex, pitch) : nullptr;
                if (!px) return nullptr;
                made = stretched(px + static_cast<size_t>(src.y) * pitch + src.x, pitch, src.w, src.h, dw, dh,
                                 rec.linear, &runs);
                SDL_UnlockTexture(rec.tex);
                letSourceGo(rec);
            }
            ++stats_.resampled;
        }
        if (!made && runs.empty()) return nullptr;
        // Kept for the few cards carried or flying at once, not for every card ever carried; those
        // drawn in this frame stay (a run of carried cards would otherwise resample each other away).
        size_t kept = 0;
        for (const TexRec* r : recs_)
            kept += r->subFits.size();
        if (kept >= TexRec::kMaxSubFits) {
            TexRec* from = nullptr;
            size_t at = 0;
            for (TexRec* r : recs_)
                for (size_t i = 0; i < r->subFits.size(); ++i)
                    if (r->subFits[i].drawn != frames_ &&
                        (!from || r->subFits[i].used < from->subFits[at].used)) {
                        from = r;
                        at = i;
                    }
            if (from) {
                if (from->subFits[at].tex) SDL_DestroyTexture(from->subFits[at].tex);
                from->subFits.erase(from->subFits.begin() + static_cast<std::ptrdiff_t>(at));
            }
        }
        TexRec::SubFit& fit = rec.subFits.emplace_back();
        fit.src = src;
        fit.w = dw;
        fit.h = dh;
        fit.tex = made;
        fit.used = ++subFitClock_;
        fit.drawn = frames_;
        fit.packed = std::move(runs);
        return &fit;
    }

    // A picture drawn at a size it only passes through (a card growing as it is lifted, shrinking as
    // it lands) is resampled into one of a few pictures reused from size to size, not into a copy kept
    // for each size. Null when the size is drawn on from frame to frame (subFit keeps it) or can't be.
    struct Passing {
        const TexRec* rec = nullptr; // whose picture it holds; null when none
        TexRec::SubFit fit;          // src, size, and `tex` of capW x capH holding it at the top left
        int capW = 0, capH = 0;
    };
    static constexpr size_t kMaxPassing = 16;
    Passing* passingHolding(const TexRec& rec, const SDL_Rect& src, int dw, int dh) {
        for (auto& p : passing_)
            if (p->rec == &rec && p->fit.is(src, dw, dh)) return p.get();
        return nullptr;
    }
    // Whether the picture at src is growing or shrinking: drawn at another size before, at this window
    // scale.
    bool changingSize(const TexRec& rec, const SDL_Rect& src, int dw, int dh) const {
        const auto same = [&](const SDL_Rect& r) {
            return r.x == src.x && r.y == src.y && r.w == src.w && r.h == src.h;
        };
        const auto recent = [&](uint64_t drawn) { return drawn + 1 >= frames_; };
        // Drawn at another size at this window scale, however long ago (the size it lay at before it
        // was lifted, say): 1:1, or from the whole picture resampled.
        for (const auto& f : rec.fits)
            if (f.madeFor.w == src.w && f.madeFor.h == src.h && (f.madeFor.x != dw || f.madeFor.y != dh))
                return true;
        if (rec.plainScale == scale_ && same(rec.plainSrc) && (src.w != dw || src.h != dh)) return true;
        for (const auto& f : rec.subFits)
            if (recent(f.drawn) && same(f.src) && (f.w != dw || f.h != dh)) return true;
        // Passing pictures are reused from size to size: one of this picture is enough.
        for (const auto& p : passing_)
            if (p->rec == &rec && recent(p->fit.drawn) && same(p->fit.src)) return true;
        return false;
    }
    TexRec::SubFit* passingFit(TexRec& rec, const SDL_Rect& src, int dw, int dh) {
        for (const auto& f : rec.subFits)
            if (f.is(src, dw, dh)) return nullptr;
        if (Passing* held = passingHolding(rec, src, dw, dh))
            return held->fit.drawn == frames_ ? &held->fit : nullptr;
        if (!changingSize(rec, src, dw, dh)) return nullptr;
        if (dw <= 0 || dh <= 0 || dw * dh > kMaxSubFitPixels || src.x < 0 || src.y < 0 || src.w <= 0 ||
            src.h <= 0 || src.x + src.w > rec.w || src.y + src.h > rec.h || !source(rec))
            return nullptr;
        // The one drawn longest ago, unless all were drawn in this frame.
        Passing* slot = nullptr;
        for (auto& p : passing_)
            if (p->fit.drawn != frames_ && (!slot || p->fit.drawn < slot->fit.drawn)) slot = p.get();
        if (!slot) {
            if (passing_.size() >= kMaxPassing) return nullptr;
            slot = passing_.emplace_back(std::make_unique<Passing>()).get();
        }
        slot->rec = nullptr;
        if (slot->capW < dw || slot->capH < dh) {
            if (slot->fit.tex) SDL_DestroyTexture(slot->fit.tex);
            // Room for the larger sizes of a picture that is growing.
            slot->capW = std::max(slot->capW, dw + dw / 4);
            slot->capH = std::max(slot->capH, dh + dh / 4);
            slot->fit.tex = create(renderer_, slot->capW, slot->capH, true);
            if (!slot->fit.tex) {
                slot->capW = slot->capH = 0;
                return nullptr;
            }
        }
        const bool made = stretchInto(rec, src, slot->fit.tex, dw, dh);
        letSourceGo(rec); // a packed picture's pixels were unpacked only for this
        if (!made) return nullptr;
        ++stats_.resampled;
        slot->rec = &rec;
        slot->fit.src = src;
        slot->fit.w = dw;
        slot->fit.h = dh;
        slot->fit.drawn = frames_;
        slot->fit.coreKnown = false;
        return &slot->fit;
    }
    // The source rectangle resampled to dw x dh (bilinear, as stretched() does) into the top left of
    // a texture at least that large.
    bool stretchInto(TexRec& rec, const SDL_Rect& src, SDL_Texture* to, int dw, int dh) {
        int pitch = 0, outPitch = 0;
        void* out = nullptr;
        const SDL_Rect part{0, 0, dw, dh};
        if (SDL_LockTexture(to, &part, &out, &outPitch) != 0) return false;
        const uint32_t* px = readPixels(rec.tex, pitch);
        bool ok = false;
        if (px) {
            SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(
                const_cast<uint32_t*>(px + static_cast<size_t>(src.y) * pitch + src.x), src.w, src.h, 32,
                pitch * 4, SDL_PIXELFORMAT_ARGB8888);
            SDL_Surface* into =
                SDL_CreateRGBSurfaceWithFormatFrom(out, dw, dh, 32, outPitch, SDL_PIXELFORMAT_ARGB8888);
            ok = from && into && SDL_SoftStretchLinear(from, nullptr, into, nullptr) == 0;
            if (from) SDL_FreeSurface(from);
            if (into) SDL_FreeSurface(into);
            SDL_UnlockTexture(rec.tex);
        }
        SDL_UnlockTexture(to);
        return ok;
    }
    // A size drawn on after the frame it was resampled for: kept as a copy of the passing picture.
    SDL_Texture* keptFromPassing(const TexRec& rec, const SDL_Rect& src, int dw, int dh) {
        const Passing* held = passingHolding(rec, src, dw, dh);
        int pitch = 0;
        const uint32_t* px = held ? readPixels(held->fit.tex, pitch) : nullptr;
        if (!px) return nullptr;
        SDL_Texture* made = upload(dw, dh, px, rec.linear, pitch * 4);
        SDL_UnlockTexture(held->fit.tex);
        return made;
    }
    template <class Pred> void dropPassing(Pred pred) {
        std::erase_if(passing_, [&](const std::unique_ptr<Passing>& p) {
            if (!pred(*p)) return false;
            if (p->fit.tex) SDL_DestroyTexture(p->fit.tex);
            return true;
        });
    }

    TexRec::Level* level(TexRec& rec, int k) {
        TexRec::Level& l = rec.levels[k];
        if (!l.tried) {
            l.tried = true;
            int pitch = 0;
            if (const uint32_t* px = source(rec) ? readPixels(rec.tex, pitch) : nullptr) {
                const std::vector<uint32_t> smaller = boxDown(px, pitch, rec.w, rec.h, k, l.w, l.h);
                SDL_UnlockTexture(rec.tex);
                letSourceGo(rec);
                if (l.w > 0 && l.h > 0) l.tex = upload(l.w, l.h, smaller.data(), rec.linear);
            }
        }
        return l.tex ? &l : nullptr;
    }

    // How an upright copy is drawn: from the picture or one of its smaller or resampled copies, which
    // pixels of that, and where.
    struct Plan {
        SDL_Texture* tex = nullptr;
        int k = 1; // 1: the picture; 2..kMaxLevel: that level; 8 + i: fit i; 0: `sub`
        TexRec::SubFit* sub = nullptr;
        SDL_Rect src{};
        SDL_FRect dst{};
        int padW = 0, padH = 0; // a quad a pixel wider or taller than the picture
        // The copy's pixels kept packed (drawn from them when they can be), and where they are
        // unpacked to when not (null: the picture's own, read again).
        PackedPicture* packed = nullptr;
        SDL_Texture** unpackTo = nullptr;
        bool oneToOne() const { return src.w == static_cast<int>(dst.w) && src.h == static_cast<int>(dst.h); }
    };
    // False when the quad draws nothing.
    bool plan(TexRec& rec, SDL_Rect src, const SDL_FRect& quad, Plan& p);

    // The opaque core of a plan's source rectangle: rows [y0, y1) between side margins of m columns,
    // in rectangle coordinates. Empty (w == 0) when too small to be worth splitting the copy.
    SDL_Rect opaqueCore(TexRec& rec, const Plan& p) {
        if (p.sub) {
            if (!p.sub->coreKnown) p.sub->core = p.sub->tex ? findCore(p.sub->tex, p.src) : packedCore(p);
            p.sub->coreKnown = true;
            return p.sub->core;
        }
        const int k = p.k;
        const SDL_Rect& r = p.src;
        const uint64_t key = (static_cast<uint64_t>(k) << 56) | (static_cast<uint64_t>(r.x) << 42) |
                             (static_cast<uint64_t>(r.y) << 28) | (static_cast<uint64_t>(r.w) << 14) |
                             static_cast<uint64_t>(r.h);
        auto it = rec.cores.find(key);
        if (it != rec.cores.end()) return it->second;
        SDL_Texture* tex = k == 1   ? rec.tex
                           : k >= 8 ? rec.fits[static_cast<size_t>(k - 8)].tex
                                    : rec.levels[k].tex;
        return rec.cores[key] = p.packed && !tex ? packedCore(p) : findCore(tex, r);
    }
    SDL_Rect packedCore(const Plan& p) {
        if (!p.packed || p.src.w <= 0 || p.src.h <= 0) return SDL_Rect{0, 0, 0, 0};
        std::vector<uint32_t> px(static_cast<size_t>(p.src.w) * static_cast<size_t>(p.src.h));
        p.packed->unpack(p.src.x, p.src.y, p.src.w, p.src.h, px.data(), p.src.w);
        return findCore(px.data(), p.src.w, SDL_Rect{0, 0, p.src.w, p.src.h});
    }
    SDL_Rect findCore(SDL_Texture* tex, const SDL_Rect& r) {
        int pw = 0;
        const uint32_t* px = readPixels(tex, pw);
        if (!px) return SDL_Rect{0, 0, 0, 0};
        const SDL_Rect core = findCore(px, pw, r);
        SDL_UnlockTexture(tex);
        return core;
    }
    // The same from pixels rows `pw` apart.
    SDL_Rect findCore(const uint32_t* px, int pw, const SDL_Rect& r) {
        // Anti-aliased edges leave no row fully opaque, so a few side margins are tried as well. Each
        // row is read once for the least of them that leaves it opaque (kNone: none does).
        constexpr int kMargins[] = {0, 1, 2, 3, 4, 6, 8};
        constexpr int kNone = 1 << 30;
        coreRows_.resize(static_cast<size_t>(std::max(0, r.h)));
        for (int y = 0; y < r.h; ++y) {
            const uint32_t* row = &px[static_cast<size_t>(r.y + y) * pw + static_cast<size_t>(r.x)];
            int need = 0;
            for (int x = 0; x < r.w && need != kNone; ++x)
                if ((row[x] >> 24) != 0xff) {
                    const int m = std::min(x, r.w - 1 - x) + 1;
                    need = m > kMargins[std::size(kMargins) - 1] ? kNone : std::max(need, m);
                }
            coreRows_[static_cast<size_t>(y)] = need;
        }
        SDL_Rect best{0, 0, 0, 0};
        for (int m : kMargins) {
            if (2 * m >= r.w) break;
            int run0 = -1;
            for (int y = 0; y <= r.h; ++y) {
                const bool opaque = y < r.h && coreRows_[static_cast<size_t>(y)] <= m;
                if (opaque && run0 < 0) run0 = y;
                if (!opaque && run0 >= 0) {
                    if ((y - run0) * (r.w - 2 * m) > best.w * best.h)
                        best = SDL_Rect{m, run0, r.w - 2 * m, y - run0};
                    run0 = -1;
                }
            }
        }
        // Splitting a copy only pays when most of it needs no blending.
        if (best.w * best.h < 256 || best.w * best.h * 10 < r.w * r.h * 3) best = SDL_Rect{0, 0, 0, 0};
        return best;
    }
    std::vector<int> coreRows_; // findCore's margin per row, kept from call to call

    // Fills a pixel rectangle with a colour, blending when it is translucent. Straight into the image
    // when the backend owns one: SDL's blended fill is several times slower than this loop.
    void fill(const SDL_Rect& r, const Color4B& c);
    // What the copies that write straight into the image may touch: the open scissor (or the whole
    // image) within the image; false when that is nothing.
    bool openArea(SDL_Rect& out) const {
        const SDL_Rect bounds = clips_.empty() ? SDL_Rect{0, 0, width_, height_} : clips_.back();
        const SDL_Rect image{0, 0, width_, height_};
        return SDL_IntersectRect(&bounds, &image, &out) == SDL_TRUE;
    }
    void copy(TexRec& rec, const Plan& p, const Color4B& c, int flip);
    // A 1:1 copy of a readable texture that replaces what lies below, written into the image; false
    // when it can't be.
    bool opaqueCopy(SDL_Texture* tex, const SDL_Rect& s, const SDL_FRect& d, const Color4B& c);
    // A mirrored 1:1 copy of a readable texture drawn without SDL's flipped copy; false when it can't be.
    bool flippedCopy(SDL_Texture* tex, const SDL_Rect& s, const SDL_FRect& d, int flip, const Color4B& c);
    void fillGradient(const Vertex& tl, const Vertex& bl, const Vertex& tr);
    void drawArea(const Renderer& renderer, const SDL_Rect& area, bool clear);
    // Draws the list into `area` from quad `firstQuad` of command `firstCommand` on (nothing before
    // it shows there).
    void drawPart(const Renderer& renderer, const SDL_Rect& area, bool clear, size_t firstCommand,
                  size_t firstQuad);
    // An upright quad of one colour in pixels: where it lands, mirrored which way and, with a
    // texture, which of its pixels; false when it covers no pixel of the image.
    bool upright(const Vertex& tl, const Vertex& bl, const Vertex& tr, const TexRec* rec, SDL_FRect& dst,
                 SDL_Rect& src, int& flip) const;
    // The last opaque 1:1 copy whose opaque core hides much of `area` (within its scissor): that part
    // of the area, and where the copy stands in the list.
    struct Cover {
        SDL_Rect rect{};
        size_t command = 0, quad = 0;
    };
    bool findCover(const Renderer& renderer, const SDL_Rect& area, Cover& out);
    // The pixels a scissor leaves of `area`.
    SDL_Rect scissorIn(const Rect& r, const SDL_Rect& area) const;
    void flushGeometry();
    void applyClip();

    std::unordered_set<TexRec*> recs_;
    std::vector<std::unique_ptr<Passing>> passing_;
    // Reused from frame to frame so steady frames allocate nothing.
    std::vector<SDL_Vertex> geo_;
    std::vector<int> indices_;
    SDL_Texture* geoTexture_ = nullptr;
    std::vector<SDL_Rect> clips_; // the area being redrawn first, then open scissors
    std::vector<SDL_Rect> coverClips_;

  protected:
    std::vector<SDL_Rect> areas_; // what the last frame redrew
  private:
    float scale_ = 1, ox_ = 0, hb_ = 0; // design units to pixels for the frame being drawn
    uint64_t subFitClock_ = 0;
    uint64_t frames_ = 0; // frames drawn
    // Copies resampled for a size not drawn in this many frames (a card carried once, grown by a fifth)
    // are let go; idle frames are not drawn, so an untouched table keeps its own.
    static constexpr uint64_t kFitFrames = 60;
    void letUnusedFitsGo() {
        if (++frames_ % 10 != 0) return;
        for (TexRec* rec : recs_) {
            // Unpacked for a copy of another kind a while ago.
            if (rec->tex && !rec->packed.empty() && rec->texUsed + kFitFrames < frames_) {
                SDL_DestroyTexture(rec->tex);
                rec->tex = nullptr;
            }
            for (auto& f : rec->fits)
                if ((f.tex || !f.packed.empty()) && f.drawn + kFitFrames < frames_) {
                    if (f.tex) SDL_DestroyTexture(f.tex);
                    f.tex = nullptr;
                    f.packed = PackedPicture();
                    f.let = true;
                }
            std::erase_if(rec->subFits, [&](const TexRec::SubFit& f) {
                if (f.drawn + kFitFrames >= frames_) return false;
                if (f.tex) SDL_DestroyTexture(f.tex);
                return true;
            });
        }
        dropPassing([&](const Passing& p) { return p.fit.drawn + kFitFrames < frames_; });
    }
    // Where blended mirrored copies are mirrored to, grown to the largest one and kept.
    SDL_Texture* scratch_ = nullptr;
    int scratchW_ = 0, scratchH_ = 0;
};

bool SdlBackend::plan(TexRec& rec, SDL_Rect src, const SDL_FRect& quad, Plan& p) {
    SDL_Texture* tex = rec.tex;
    int k = 1;
    TexRec::SubFit* sub = nullptr;
    SDL_FRect dst = quad;
    // A picture kept at the size it is drawn comes out a pixel wider or narrower as its edges round
    // to whole pixels: copy it 1:1 within the quad rather than resample the whole picture for that.
    // A quad a pixel wider (or taller) than the picture gets its edge pixels once more there, so
    // neighbouring tiles meet without a gap.
    int padW = 0, padH = 0;
    if (software_ && std::abs(static_cast<int>(dst.w) - src.w) <= 1 &&
        std::abs(static_cast<int>(dst.h) - src.h) <= 1) {
        padW = std::max(0, static_cast<int>(dst.w) - src.w);
        padH = std::max(0, static_cast<int>(dst.h) - src.h);
        src.w = std::min(src.w, static_cast<int>(dst.w));
        src.h = std::min(src.h, static_cast<int>(dst.h));
        dst.w = static_cast<float>(src.w);
        dst.h = static_cast<float>(src.h);
    }
    const int dw = static_cast<int>(dst.w), dh = static_cast<int>(dst.h);
    if (src.w == dw && src.h == dh && !rec.packed.empty()) {
        rec.plainSrc = src;
        rec.plainScale = scale_;
        p = Plan{rec.tex, 1, nullptr, src, dst, padW, padH, &rec.packed, nullptr};
        return true;
    }
    PackedPicture* packed = nullptr;
    SDL_Texture** unpackTo = nullptr;
    if (software_ && rec.readable) {
        for (int f = 2; f <= TexRec::kMaxLevel && rec.linear; ++f) {
            if (src.w == dw * f && src.h == dh * f && src.x % f == 0 && src.y % f == 0) {
                if (TexRec::Level* l = level(rec, f)) {
                    tex = l->tex;
                    k = f;
                    src = SDL_Rect{src.x / f, src.y / f, dw, dh};
                }
                break;
            }
        }
        // Drawn at the frame's scale (a sprite at its natural size in a scaled window): copy from
        // the picture resampled to that scale. Not for one picture of a large sheet several times its
        // size (a dragged card grown by a fifth would resample the whole sheet and keep it): that one
        // is scaled as it is drawn.
        const bool fitWorthIt = src.w * src.h * 4 >= rec.w * rec.h || rec.w * rec.h <= kSmallTexturePixels;
        if (k == 1 && rec.linear && (src.w != dw || src.h != dh) && fitWorthIt) {
            const int i = fitFor(rec, src, dw, dh);
            if (i >= 0) {
                TexRec::Fit& l = rec.fits[static_cast<size_t>(i)];
                const float fx = static_cast<float>(l.w) / static_cast<float>(rec.w);
                const float fy = static_cast<float>(l.h) / static_cast<float>(rec.h);
                const int sx =
                    std::clamp(static_cast<int>(std::lround(static_cast<float>(src.x) * fx)), 0, l.w);
                const int sy =
                    std::clamp(static_cast<int>(std::lround(static_cast<float>(src.y) * fy)), 0, l.h);
                // The destination's whole pixels decide the size.
                if (dw <= l.w - sx && dh <= l.h - sy) {
                    // Drawn at one scale only: the picture's own pixels are read again if another
                    // needs them, rather than kept beside this copy.
                    if (rec.again && rec.fits.size() == 1 && (rec.tex || !rec.packed.empty()) &&
                        rec.again(nullptr, 0)) {
                        if (rec.tex) SDL_DestroyTexture(rec.tex);
                        rec.tex = nullptr;
                        rec.packed = PackedPicture();
                    }
                    if (l.tex || !l.packed.empty()) {
                        tex = l.tex;
                        k = 8 + i;
                        src = SDL_Rect{sx, sy, dw, dh};
                        if (!l.packed.empty()) {
                            packed = &l.packed;
                            unpackTo = &l.tex;
                        }
                    }
                }
            }
        }
        // No fit for this size (one of a large sheet, or a card whose fits went to the sizes it
        // passed through as it was lifted): this picture alone at the size it is drawn, kept, so
        // each frame copies it 1:1 where SDL's scaled blended copy makes and clears a surface. A
        // redraw in parts then copies the same pixels as a whole one (a clipped scaled copy rounds
        // differently).
        if (k == 1 && rec.linear && (src.w != dw || src.h != dh)) {
            sub = passingFit(rec, src, dw, dh);
            if (sub || (sub = subFit(rec, src, dw, dh))) {
                tex = sub->tex;
                k = 0;
                src = SDL_Rect{0, 0, dw, dh};
                if (!sub->packed.empty()) {
                    packed = &sub->packed;
                    unpackTo = &sub->tex;
                }
            }
        }
    }
    // Copied from the picture's own pixels (which making a smaller or resampled copy may have let go).
    if (k == 1) tex = rec.tex;
    if (!tex && !packed) {
        if (!source(rec)) return false;
        tex = rec.tex;
    }
    if (k == 1 && src.w == dw && src.h == dh) {
        rec.plainSrc = src;
        rec.plainScale = scale_;
    }
    p = Plan{tex, k, sub, src, dst, padW, padH, packed, unpackTo};
    return true;
}

void SdlBackend::copy(TexRec& rec, const Plan& p, const Color4B& c, int flip) {
    SDL_Texture* tex = p.tex;
    const SDL_Rect& src = p.src;
    const SDL_FRect& dst = p.dst;
    const int padW = p.padW, padH = p.padH;
    if (p.packed) {
        if (packedCopy(*p.packed, src, dst, c, flip, padW, padH)) return;
        // Tinted, faded or half a pixel off: from the pixels, unpacked again.
        if (!tex && p.unpackTo) tex = *p.unpackTo = unpacked(*p.packed, rec.linear);
        if (!tex && !p.unpackTo && source(rec)) tex = rec.tex;
        if (!tex) return;
    }
    if (tex == rec.tex) rec.texUsed = frames_;
    // Set on every copy: nothing may inherit the modulation of an earlier draw.
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    auto blit = [&](const SDL_Rect& s, const SDL_FRect& d) {
        ++stats_.copies;
        if (s.w != static_cast<int>(d.w) || s.h != static_cast<int>(d.h)) ++stats_.scaled;
        if (flip == SDL_FLIP_NONE) {
            if (!(software_ && rec.readable && opaqueCopy(tex, s, d, c)))
                SDL_RenderCopyF(renderer_, tex, &s, &d);
            return;
        }
        // The software renderer's flipped copy makes and clears two whole-size surfaces on every
        // copy: a picture whose pixels can be read is mirrored straight into the image, else a 1:1
        // copy mirrored one way goes as strips, a column (or row) at a time, and
        // only those within the area being redrawn.
        if (software_ && rec.readable && flippedCopy(tex, s, d, flip, c)) return;
        const bool across = flip == SDL_FLIP_HORIZONTAL, down = flip == SDL_FLIP_VERTICAL;
        if (software_ && (across || down) && static_cast<int>(d.w) == s.w && static_cast<int>(d.h) == s.h) {
            const SDL_Rect& clip = clips_.back();
            const int n = across ? s.w : s.h;
            const float from = across ? d.x : d.y;
            const int lo = across ? clip.x : clip.y, hi = lo + (across ? clip.w : clip.h);
            for (int i = 0; i < n; ++i) {
                const float at = from + static_cast<float>(n - 1 - i); // where source strip i lands
                if (at + 1 <= static_cast<float>(lo) || at >= static_cast<float>(hi)) continue;
                const SDL_Rect strip =
                    across ? SDL_Rect{s.x + i, s.y, 1, s.h} : SDL_Rect{s.x, s.y + i, s.w, 1};
                const SDL_FRect to = across ? SDL_FRect{at, d.y, 1, d.h} : SDL_FRect{d.x, at, d.w, 1};
                SDL_RenderCopyF(renderer_, tex, &strip, &to);
            }
            return;
        }
        SDL_RenderCopyExF(renderer_, tex, &s, &d, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    };
    const auto pad = [&] {
        if (padW > 0 && src.h > 0) {
            const int x = (flip & SDL_FLIP_HORIZONTAL) ? src.x : src.x + src.w - 1;
            blit(SDL_Rect{x, src.y, 1, src.h}, SDL_FRect{dst.x + dst.w, dst.y, 1, dst.h});
        }
        if (padH > 0 && src.w > 0) {
            const int y = (flip & SDL_FLIP_VERTICAL) ? src.y : src.y + src.h - 1;
            blit(SDL_Rect{src.x, y, src.w, 1}, SDL_FRect{dst.x, dst.y + dst.h, dst.w, 1});
        }
    };
    if (software_ && rec.readable && p.oneToOne() && c.a == 255) {
        const SDL_Rect core = opaqueCore(rec, p);
        if (core.w > 0) {
            // Parts of the source, in source-rectangle coordinates, drawn where a flip puts them.
            auto part = [&](int x, int y, int w, int hh) {
                if (w <= 0 || hh <= 0) return;
                const int dx = (flip & SDL_FLIP_HORIZONTAL) ? src.w - x - w : x;
                const int dy = (flip & SDL_FLIP_VERTICAL) ? src.h - y - hh : y;
                blit(SDL_Rect{src.x + x, src.y + y, w, hh},
                     SDL_FRect{dst.x + static_cast<float>(dx), dst.y + static_cast<float>(dy),
                               static_cast<float>(w), static_cast<float>(hh)});
            };
            const int y1 = core.y + core.h, x1 = core.x + core.w;
            part(0, 0, src.w, core.y);
            part(0, y1, src.w, src.h - y1);
            part(0, core.y, core.x, core.h);
            part(x1, core.y, src.w - x1, core.h);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
            part(core.x, core.y, core.w, core.h);
            SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
            pad();
            return;
        }
    }
    blit(src, dst);
    pad();
}

bool SdlBackend::packedCopy(const PackedPicture& packed, const SDL_Rect& src, const SDL_FRect& dst,
                            const Color4B& c, int flip, int padW, int padH) {
    SDL_Surface* target = directTarget();
    if (packed.empty() || !target || !(c == Color4B::white()) || target->format->BytesPerPixel != 4 ||
        dst.x != std::floor(dst.x) || dst.y != std::floor(dst.y))
        return false;
    SDL_Rect open;
    if (!openArea(open)) return true;
    SDL_RenderFlush(renderer_);
    auto* base = static_cast<uint8_t*>(target->pixels);
    const size_t pitch = static_cast<size_t>(target->pitch) / 4;
    const bool across = (flip & SDL_FLIP_HORIZONTAL) != 0, down = (flip & SDL_FLIP_VERTICAL) != 0;
    // Source rectangle s drawn with its top-left corner at (x, y), mirrored as the copy is, within the
    // open area.
    auto part = [&](const SDL_Rect& s, int x, int y) {
        const SDL_Rect want{x, y, s.w, s.h};
        SDL_Rect r;
        if (s.w <= 0 || s.h <= 0 || !SDL_IntersectRect(&want, &open, &r)) return;
        ++stats_.copies;
        const int ox = r.x - x, oy = r.y - y;
        const int sx = across ? s.x + s.w - ox - r.w : s.x + ox, sy = down ? s.y + s.h - oy - r.h : s.y + oy;
        uint32_t* out =
            reinterpret_cast<uint32_t*>(base) + static_cast<size_t>(r.y) * pitch + static_cast<size_t>(r.x);
        packed.draw(sx, sy, r.w, r.h, out, pitch, across, down);
    };
    const int x = static_cast<int>(dst.x), y = static_cast<int>(dst.y);
    part(src, x, y);
    // The edge pixels once more beyond the right or the bottom edge, as copy() pads.
    if (padW > 0) part(SDL_Rect{across ? src.x : src.x + src.w - 1, src.y, 1, src.h}, x + src.w, y);
    if (padH > 0) part(SDL_Rect{src.x, down ? src.y : src.y + src.h - 1, src.w, 1}, x, y + src.h);
    return true;
}

// The software renderer's flipped copy makes two surfaces the size of the copy each time (the
// mirrored felt beside the table is a whole picture): mirror the pixels here instead. A copy that
// replaces what lies below goes straight into the image; one that blends is mirrored into a kept
// scratch picture and copied from there as any other, so both come out as SDL's own would.
bool SdlBackend::flippedCopy(SDL_Texture* tex, const SDL_Rect& s, const SDL_FRect& d, int flip,
                             const Color4B& c) {
    if (s.w <= 0 || s.h <= 0 || static_cast<float>(s.w) != d.w || static_cast<float>(s.h) != d.h ||
        d.x != std::floor(d.x) || d.y != std::floor(d.y))
        return false;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(tex, &mode);
    const bool h = (flip & SDL_FLIP_HORIZONTAL) != 0, v = (flip & SDL_FLIP_VERTICAL) != 0;
    // Row y of the mirrored copy, x0..x1 of it, from the source's pixels.
    auto mirrorRow = [&](const uint32_t* src, int pitch, int y, int x0, int x1, uint32_t* out) {
        const uint32_t* row = src + static_cast<size_t>(s.y + (v ? s.h - 1 - y : y)) * pitch;
        if (!h) {
            std::memcpy(out, row + s.x + x0, static_cast<size_t>(x1 - x0) * 4);
            return;
        }
        const uint32_t* from = row + s.x + s.w - 1 - x0;
        for (int x = x0; x < x1; ++x)
            *out++ = *from--;
    };
    SDL_Surface* target = directTarget();
    if (mode == SDL_BLENDMODE_NONE && c == Color4B::white() && target) {
        const SDL_Rect want{static_cast<int>(d.x), static_cast<int>(d.y), s.w, s.h};
        SDL_Rect open, r;
        if (!openArea(open) || !SDL_IntersectRect(&want, &open, &r)) return true;
        int pitch = 0;
        const uint32_t* px = readPixels(tex, pitch);
        if (!px) return false;
        SDL_RenderFlush(renderer_);
        auto* base = static_cast<uint8_t*>(target->pixels);
        for (int y = r.y; y < r.y + r.h; ++y) {
            auto* out = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * target->pitch) + r.x;
            mirrorRow(px, pitch, y - want.y, r.x - want.x, r.x + r.w - want.x, out);
        }
        SDL_UnlockTexture(tex);
        return true;
    }
    if (s.w > scratchW_ || s.h > scratchH_) {
        if (scratch_) SDL_DestroyTexture(scratch_);
        scratchW_ = std::max(s.w, scratchW_);
        scratchH_ = std::max(s.h, scratchH_);
        scratch_ = create(renderer_, scratchW_, scratchH_, false);
        if (!scratch_) {
            scratchW_ = scratchH_ = 0;
            return false;
        }
    }
    int pitch = 0, outPitch = 0;
    void* outPx = nullptr;
    const SDL_Rect part{0, 0, s.w, s.h};
    if (SDL_LockTexture(scratch_, &part, &outPx, &outPitch) != 0) return false;
    const uint32_t* px = readPixels(tex, pitch);
    if (!px) {
        SDL_UnlockTexture(scratch_);
        return false;
    }
    for (int y = 0; y < s.h; ++y)
        mirrorRow(
            px, pitch, y, 0, s.w,
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(outPx) + static_cast<size_t>(y) * outPitch));
    SDL_UnlockTexture(tex);
    SDL_UnlockTexture(scratch_);
    SDL_SetTextureBlendMode(scratch_, mode);
    SDL_SetTextureColorMod(scratch_, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(scratch_, c.a);
    SDL_RenderCopyF(renderer_, scratch_, &part, &d);
    return true;
}

// SDL copies a picture onto the image a pixel at a time, masking each: rows go through a loop the
// compiler widens instead, with the same result (the image has no alpha to keep).
bool SdlBackend::opaqueCopy(SDL_Texture* tex, const SDL_Rect& s, const SDL_FRect& d, const Color4B& c) {
    SDL_Surface* target = directTarget();
    if (!target || !(c == Color4B::white()) || s.w <= 0 || s.h <= 0 || static_cast<float>(s.w) != d.w ||
        static_cast<float>(s.h) != d.h || d.x != std::floor(d.x) || d.y != std::floor(d.y) ||
        target->format->format != SDL_PIXELFORMAT_RGB888)
        return false;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    if (SDL_GetTextureBlendMode(tex, &mode) != 0 || mode != SDL_BLENDMODE_NONE) return false;
    const SDL_Rect want{static_cast<int>(d.x), static_cast<int>(d.y), s.w, s.h};
    SDL_Rect open, r;
    if (!openArea(open) || !SDL_IntersectRect(&want, &open, &r)) return true;
    int pitch = 0;
    const uint32_t* px = readPixels(tex, pitch);
    if (!px) return false;
    SDL_RenderFlush(renderer_);
    auto* base = static_cast<uint8_t*>(target->pixels);
    const int n = r.w;
    for (int y = r.y; y < r.y + r.h; ++y) {
        uint32_t* out = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * target->pitch) + r.x;
        const uint32_t* in =
            px + static_cast<size_t>(s.y + y - want.y) * pitch + static_cast<size_t>(s.x + r.x - want.x);
        for (int x = 0; x < n; ++x)
            out[x] = in[x] & 0x00ffffffu;
    }
    SDL_UnlockTexture(tex);
    return true;
}

void SdlBackend::fill(const SDL_Rect& rect, const Color4B& c) {
    if (c.a == 0) return; // a fade's first and last frames: nothing to cover
    SDL_Surface* target = directTarget();
    if (c.a == 255 || !target) {
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderFillRect(renderer_, &rect);
        return;
    }
    SDL_Rect open, r;
    if (!openArea(open) || !SDL_IntersectRect(&rect, &open, &r)) return;
    // Everything queued so far lands first, then this fill on top of it.
    SDL_RenderFlush(renderer_);
    // dst = (src * a + dst * (256 - a)) / 256 per channel. Red and blue share one multiply, and two
    // pixels go through 64-bit words at a time: every 16-bit lane stays below 256 * 255.
    const uint32_t a = c.a + (c.a >> 7);
    const uint32_t inv = 256 - a;
    const uint32_t src = (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
    const uint32_t srb = (src & 0xff00ffu) * a, sg = ((src >> 8) & 0xffu) * a;
    const uint64_t srb2 = (static_cast<uint64_t>(srb) << 32) | srb,
                   sg2 = (static_cast<uint64_t>(sg) << 32) | sg;
    constexpr uint64_t kLanes = 0x00ff00ff00ff00ffull;
    // Plain locals: the pixel stores could otherwise alias the rectangle and slow the loop down.
    const int x0 = r.x, x1 = r.x + r.w, y0 = r.y, y1 = r.y + r.h;
    auto* base = static_cast<uint8_t*>(target->pixels);
    const size_t pitch = static_cast<size_t>(target->pitch);
    for (int y = y0; y < y1; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(base + static_cast<size_t>(y) * pitch);
        int x = x0;
        for (; x + 2 <= x1; x += 2) {
            uint64_t d;
            std::memcpy(&d, row + x, sizeof d);
            const uint64_t rb = ((d & kLanes) * inv + srb2) >> 8;
            const uint64_t g = ((d >> 8) & kLanes) * inv + sg2;
            const uint64_t out = (rb & kLanes) | (g & (kLanes << 8));
            std::memcpy(row + x, &out, sizeof out);
        }
        for (; x < x1; ++x) {
            const uint32_t d = row[x];
            const uint32_t rb = ((d & 0xff00ffu) * inv + srb) >> 8;
            const uint32_t g = ((d >> 8) & 0xffu) * inv + sg;
            row[x] = (rb & 0xff00ffu) | (g & 0xff00u);
        }
    }
}

// An upright quad shaded from top to bottom or from left to right, as one fill per pixel row or
// column: the software renderer fills rows many times faster than it rasterises shaded triangles.
void SdlBackend::fillGradient(const Vertex& tl, const Vertex& bl, const Vertex& tr) {
    float px0 = ox_ + tl.x * scale_, px1 = ox_ + tr.x * scale_, py0 = hb_ - tl.y * scale_,
          py1 = hb_ - bl.y * scale_;
    const bool vertical = tl.color == tr.color;
    // The colours at the first and the last row (or column) on screen, whichever way the quad is mirrored.
    Color4B from = tl.color, to = vertical ? bl.color : tr.color;
    if (vertical && py0 > py1) std::swap(from, to);
    if (!vertical && px0 > px1) std::swap(from, to);
    if (px0 > px1) std::swap(px0, px1);
    if (py0 > py1) std::swap(py0, py1);
    const int x0 = std::max(0, static_cast<int>(roundf_(px0))),
              x1 = std::min(width_, static_cast<int>(roundf_(px1)));
    const int y0 = std::max(0, static_cast<int>(roundf_(py0))),
              y1 = std::min(height_, static_cast<int>(roundf_(py1)));
    if (x1 <= x0 || y1 <= y0) return;
    const float span = vertical ? py1 - py0 : px1 - px0;
    const float origin = vertical ? py0 : px0;
    auto mixc = [](uint8_t a, uint8_t b, float t) {
        return static_cast<uint8_t>(
            std::lround(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t));
    };
    const int n0 = vertical ? y0 : x0, n1 = vertical ? y1 : x1;
    for (int i = n0; i < n1; ++i) {
        const float t =
            span > 0 ? std::clamp((static_cast<float>(i) + 0.5f - origin) / span, 0.0f, 1.0f) : 0.0f;
        const Color4B c(mixc(from.r, to.r, t), mixc(from.g, to.g, t), mixc(from.b, to.b, t),
                        mixc(from.a, to.a, t));
        if (c.a == 0) continue;
        fill(vertical ? SDL_Rect{x0, i, x1 - x0, 1} : SDL_Rect{i, y0, 1, y1 - y0}, c);
    }
    ++stats_.fills;
}

void SdlBackend::flushGeometry() {
    if (geo_.empty()) return;
    // The software renderer turns some geometry into plain copies and leaves the texture modulated by
    // the vertex colour; start from neutral modulation so later draws never inherit a tint.
    if (geoTexture_) {
        SDL_SetTextureColorMod(geoTexture_, 255, 255, 255);
        SDL_SetTextureAlphaMod(geoTexture_, 255);
    }
    const int quads = static_cast<int>(geo_.size() / 4);
    const size_t needed = static_cast<size_t>(quads) * 6;
    while (indices_.size() < needed) {
        const int q = static_cast<int>(indices_.size() / 6) * 4;
        // Vertices come top-left, bottom-left, top-right, bottom-right.
        indices_.insert(indices_.end(), {q, q + 1, q + 2, q + 2, q + 1, q + 3});
    }
    SDL_RenderGeometry(renderer_, geoTexture_, geo_.data(), static_cast<int>(geo_.size()), indices_.data(),
                       static_cast<int>(needed));
    if (geoTexture_) {
        SDL_SetTextureColorMod(geoTexture_, 255, 255, 255);
        SDL_SetTextureAlphaMod(geoTexture_, 255);
    }
    ++stats_.geometryCalls;
    stats_.geometryQuads += static_cast<unsigned>(quads);
    geo_.clear();
}

void SdlBackend::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
    } else {
        SDL_RenderSetClipRect(renderer_, &clips_.back());
    }
}

void SdlBackend::draw(const Renderer& renderer, const Frame& frame) {
    stats_ = Stats{};
    letUnusedFitsGo();
    scale_ = frame.placement.scale;
    ox_ = frame.placement.offsetX;
    hb_ = static_cast<float>(height_) - frame.placement.offsetY;
    areas_.clear();
    const SDL_Rect image{0, 0, width_, height_};
    if (frame.damage) {
        for (const PixelRect& r : *frame.damage) {
            const SDL_Rect want{r.x, r.y, r.w, r.h};
            SDL_Rect clipped;
            if (SDL_IntersectRect(&want, &image, &clipped)) areas_.push_back(clipped);
        }
    } else {
        areas_.push_back(image);
    }
    for (const SDL_Rect& area : areas_)
        drawArea(renderer, area, frame.clear);
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (frame.outline) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 255, 0, 255, 255);
        for (const SDL_Rect& area : areas_)
            SDL_RenderDrawRect(renderer_, &area);
    }
    SDL_RenderFlush(renderer_);
}

bool SdlBackend::upright(const Vertex& tl, const Vertex& bl, const Vertex& tr, const TexRec* rec,
                         SDL_FRect& dst, SDL_Rect& src, int& flip) const {
    float px0 = ox_ + tl.x * scale_, px1 = ox_ + tr.x * scale_;
    float py0 = hb_ - tl.y * scale_, py1 = hb_ - bl.y * scale_;
    flip = SDL_FLIP_NONE;
    if (px0 > px1) {
        std::swap(px0, px1);
        flip ^= SDL_FLIP_HORIZONTAL;
    }
    if (py0 > py1) {
        std::swap(py0, py1);
        flip ^= SDL_FLIP_VERTICAL;
    }
    // Whole pixels so that neighbouring quads tile without gaps or overlaps.
    const float x0 = roundf_(px0), x1 = roundf_(px1), y0 = roundf_(py0), y1 = roundf_(py1);
    if (x1 <= x0 || y1 <= y0) return false;
    if (x1 <= 0 || y1 <= 0 || x0 >= static_cast<float>(width_) || y0 >= static_cast<float>(height_))
        return false;
    dst = SDL_FRect{x0, y0, x1 - x0, y1 - y0};
    if (!rec) return true;
    float u0 = tl.u, u1 = tr.u, v0 = tl.v, v1 = bl.v;
    if (u0 > u1) {
        std::swap(u0, u1);
        flip ^= SDL_FLIP_HORIZONTAL;
    }
    if (v0 > v1) {
        std::swap(v0, v1);
        flip ^= SDL_FLIP_VERTICAL;
    }
    const auto tw = static_cast<float>(rec->w), th = static_cast<float>(rec->h);
    const int sx0 = static_cast<int>(roundf_(u0 * tw)), sx1 = static_cast<int>(roundf_(u1 * tw));
    const int sy0 = static_cast<int>(roundf_(v0 * th)), sy1 = static_cast<int>(roundf_(v1 * th));
    if (sx1 <= sx0 || sy1 <= sy0) return false;
    src = SDL_Rect{sx0, sy0, sx1 - sx0, sy1 - sy0};
    return true;
}

bool SdlBackend::findCover(const Renderer& renderer, const SDL_Rect& area, Cover& out) {
    // Worth drawing the area in parts only when the cover hides a good share of it.
    const int enough = std::max(1024, area.w * area.h / 4);
    const std::vector<Vertex>& verts = renderer.vertices();
    const std::vector<DrawCommand>& commands = renderer.commands();
    bool found = false;
    // Open scissors as drawPart sets them: a quad shows only within the last one.
    coverClips_.assign(1, area);
    for (size_t ci = 0; ci < commands.size(); ++ci) {
        const DrawCommand& cmd = commands[ci];
        if (cmd.kind == DrawCommand::Kind::PushScissor) coverClips_.push_back(scissorIn(cmd.scissor, area));
        if (cmd.kind == DrawCommand::Kind::PopScissor && coverClips_.size() > 1) coverClips_.pop_back();
        const SDL_Rect& clip = coverClips_.back();
        if (!cmd.texture || clip.w * clip.h < enough) continue;
        auto* rec = static_cast<TexRec*>(cmd.texture->getBackendHandle());
        if (!rec || !rec->readable) continue;
        const size_t end = std::min(verts.size(), static_cast<size_t>(cmd.firstVertex) +
                                                      static_cast<size_t>(cmd.quadCount) * 4);
        for (size_t i = cmd.firstVertex; i + 4 <= end; i += 4) {
            const Vertex& tl = verts[i];
            const Vertex& bl = verts[i + 1];
            const Vertex& tr = verts[i + 2];
            const Vertex& br = verts[i + 3];
            if (tl.color.a != 255 ||
                !(tl.color == bl.color && tl.color == tr.color && tl.color == br.color) ||
                !(tl.x == bl.x && tr.x == br.x && tl.y == tr.y && bl.y == br.y) ||
                !(tl.u == bl.u && tr.u == br.u && tl.v == tr.v && bl.v == br.v))
                continue;
            SDL_FRect dst;
            SDL_Rect src, in;
            int flip = 0;
            if (!upright(tl, bl, tr, rec, dst, src, flip)) continue;
            const SDL_Rect at{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                              static_cast<int>(dst.h)};
            if (!SDL_IntersectRect(&at, &clip, &in) || in.w * in.h < enough) continue;
            Plan p;
            if (!plan(*rec, src, dst, p) || !p.oneToOne()) continue;
            const SDL_Rect core = opaqueCore(*rec, p);
            if (core.w <= 0) continue;
            // Where copy() puts the core.
            const int cx = (flip & SDL_FLIP_HORIZONTAL) ? p.src.w - core.x - core.w : core.x;
            const int cy = (flip & SDL_FLIP_VERTICAL) ? p.src.h - core.y - core.h : core.y;
            const SDL_Rect hides{static_cast<int>(p.dst.x) + cx, static_cast<int>(p.dst.y) + cy, core.w,
                                 core.h};
            if (!SDL_IntersectRect(&hides, &clip, &in) || in.w * in.h < enough) continue;
            out = Cover{in, ci, (i - cmd.firstVertex) / 4};
            found = true;
        }
    }
    return found;
}

SDL_Rect SdlBackend::scissorIn(const Rect& r, const SDL_Rect& area) const {
    const int x0 = static_cast<int>(roundf_(ox_ + r.getMinX() * scale_));
    const int x1 = static_cast<int>(roundf_(ox_ + r.getMaxX() * scale_));
    const int y0 = static_cast<int>(roundf_(hb_ - r.getMaxY() * scale_));
    const int y1 = static_cast<int>(roundf_(hb_ - r.getMinY() * scale_));
    const SDL_Rect want{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    SDL_Rect inside{0, 0, 0, 0};
    if (!SDL_IntersectRect(&want, &area, &inside)) inside = SDL_Rect{0, 0, 0, 0};
    return inside;
}

void SdlBackend::drawArea(const Renderer& renderer, const SDL_Rect& area, bool clear) {
    // What lies under an opaque picture is not drawn there: around it the whole list, and under it
    // only that picture and what comes after it (a carried card hides most of what it moved over).
    Cover cover;
    if (software_ && findCover(renderer, area, cover)) {
        const SDL_Rect& c = cover.rect;
        const SDL_Rect around[] = {SDL_Rect{area.x, area.y, area.w, c.y - area.y},
                                   SDL_Rect{area.x, c.y + c.h, area.w, area.y + area.h - c.y - c.h},
                                   SDL_Rect{area.x, c.y, c.x - area.x, c.h},
                                   SDL_Rect{c.x + c.w, c.y, area.x + area.w - c.x - c.w, c.h}};
        for (const SDL_Rect& r : around)
            if (r.w > 0 && r.h > 0) drawPart(renderer, r, clear, 0, 0);
        stats_.hidden += static_cast<unsigned>(c.w * c.h);
        drawPart(renderer, c, false, cover.command, cover.quad);
        return;
    }
    drawPart(renderer, area, clear, 0, 0);
}

void SdlBackend::drawPart(const Renderer& renderer, const SDL_Rect& area, bool clear, size_t firstCommand,
                          size_t firstQuad) {
    clips_.assign(1, area);
    geo_.clear();
    geoTexture_ = nullptr;
    applyClip();
    if (clear) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderFillRect(renderer_, &area);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    const float h = hb_;
    const float scale = scale_;
    const std::vector<Vertex>& verts = renderer.vertices();
    const std::vector<DrawCommand>& commands = renderer.commands();
    for (size_t ci = firstCommand; ci < commands.size(); ++ci) {
        const DrawCommand& cmd = commands[ci];
        if (cmd.kind == DrawCommand::Kind::PushScissor) {
            flushGeometry();
            clips_.push_back(scissorIn(cmd.scissor, area));
            applyClip();
            continue;
        }
        if (cmd.kind == DrawCommand::Kind::PopScissor) {
            flushGeometry();
            if (clips_.size() > 1) clips_.pop_back();
            applyClip();
            continue;
        }
        // Some renderers treat an empty clip as no clip at all; draw nothing instead.
        const SDL_Rect& clip = clips_.back();
        if (clip.w == 0 || clip.h == 0) continue;
        TexRec* rec = nullptr;
        SDL_Texture* tex = nullptr;
        if (cmd.texture) {
            rec = static_cast<TexRec*>(cmd.texture->getBackendHandle());
            if (!rec) continue;
            tex = rec->tex;
            // A picture let go is drawn from its resampled copy or its runs (copy() reads it again
            // if need be).
            if (!tex && !rec->fits.empty()) tex = rec->fits.front().tex;
            if (!tex && !kept(*rec) && !source(*rec)) continue;
            if (!tex) tex = rec->tex;
        }
        if (tex != geoTexture_) flushGeometry();
        const size_t end = std::min(verts.size(), static_cast<size_t>(cmd.firstVertex) +
                                                      static_cast<size_t>(cmd.quadCount) * 4);
        const size_t first = cmd.firstVertex + (ci == firstCommand ? firstQuad * 4 : 0);
        for (size_t i = first; i + 4 <= end; i += 4) {
            const Vertex& tl = verts[i];
            const Vertex& bl = verts[i + 1];
            const Vertex& tr = verts[i + 2];
            const Vertex& br = verts[i + 3];
            // Quads wholly outside the area being redrawn are skipped.
            const float qx0 = ox_ + std::min(std::min(tl.x, bl.x), std::min(tr.x, br.x)) * scale;
            const float qx1 = ox_ + std::max(std::max(tl.x, bl.x), std::max(tr.x, br.x)) * scale;
            const float qy0 = h - std::max(std::max(tl.y, bl.y), std::max(tr.y, br.y)) * scale;
            const float qy1 = h - std::min(std::min(tl.y, bl.y), std::min(tr.y, br.y)) * scale;
            if (qx1 < static_cast<float>(clip.x) - 1 || qx0 > static_cast<float>(clip.x + clip.w) + 1 ||
                qy1 < static_cast<float>(clip.y) - 1 || qy0 > static_cast<float>(clip.y + clip.h) + 1)
                continue;
            const bool axisAligned = tl.x == bl.x && tr.x == br.x && tl.y == tr.y && bl.y == br.y;
            const bool uvAligned = tl.u == bl.u && tr.u == br.u && tl.v == tr.v && bl.v == br.v;
            const bool oneColor = tl.color == bl.color && tl.color == tr.color && tl.color == br.color;
            if (axisAligned && !rec && software_ && !oneColor &&
                ((tl.color == tr.color && bl.color == br.color) ||
                 (tl.color == bl.color && tr.color == br.color))) {
                flushGeometry();
                fillGradient(tl, bl, tr);
                continue;
            }
            if (axisAligned && oneColor && (uvAligned || !rec)) {
                const Color4B& c = tl.color;
                if (c.a == 0) continue;
                flushGeometry(); // keep the order with geometry queued before this quad
                SDL_FRect dst;
                SDL_Rect src;
                int flip = 0;
                if (!upright(tl, bl, tr, rec, dst, src, flip)) continue;
                if (!rec) {
                    fill(SDL_Rect{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                                  static_cast<int>(dst.h)},
                         c);
                    ++stats_.fills;
                    continue;
                }
                Plan p;
                if (plan(*rec, src, dst, p)) copy(*rec, p, c, flip);
                continue;
            }
            // Rotated, skewed or shaded quads go through geometry, batched per run of the texture.
            if (rec && !rec->tex) {
                if (!source(*rec)) continue;
                tex = rec->tex;
                if (tex != geoTexture_) flushGeometry();
            }
            if (rec) rec->texUsed = frames_;
            geoTexture_ = tex;
            const size_t first = geo_.size();
            for (const Vertex* v : {&tl, &bl, &tr, &br}) {
                SDL_Vertex sv;
                sv.position = SDL_FPoint{ox_ + v->x * scale, h - v->y * scale};
                sv.color = SDL_Color{v->color.r, v->color.g, v->color.b, v->color.a};
                sv.tex_coord = SDL_FPoint{v->u, v->v};
                geo_.push_back(sv);
            }
            // The software renderer turns geometry that forms an upright rectangle into a plain copy and
            // gets quarter turns wrong (it mirrors them). Nudging one corner by a fiftieth of a pixel keeps
            // such quads on the triangle path, which maps them correctly.
            SDL_Vertex* q = &geo_[first];
            auto same = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
            const bool upright =
                same(q[0].position.x, q[1].position.x) && same(q[2].position.x, q[3].position.x) &&
                same(q[0].position.y, q[2].position.y) && same(q[1].position.y, q[3].position.y);
            const bool turned =
                same(q[0].position.x, q[2].position.x) && same(q[1].position.x, q[3].position.x) &&
                same(q[0].position.y, q[1].position.y) && same(q[2].position.y, q[3].position.y);
            if (tex && (upright || turned)) q[0].position.x += 0.02f;
        }
    }
    flushGeometry();
}

// ---- headless ----

static_assert(Backend::kCentered == static_cast<int>(SDL_WINDOWPOS_CENTERED));

using Event = Backend::Event;
// The letter or digit the layout writes for a key (the keypad's digits as the main row's), else 0.
char letterOf(SDL_Keycode sym) {
    if ((sym >= SDLK_a && sym <= SDLK_z) || (sym >= SDLK_0 && sym <= SDLK_9)) return static_cast<char>(sym);
    if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) return static_cast<char>('1' + (sym - SDLK_KP_1));
    if (sym == SDLK_KP_0) return '0';
    return 0;
}

Event::Key keyOf(SDL_Scancode code) {
    switch (code) {
    case SDL_SCANCODE_ESCAPE:
        return Event::Key::Escape;
    case SDL_SCANCODE_AC_BACK:
        return Event::Key::AcBack;
    case SDL_SCANCODE_Z:
        return Event::Key::Z;
    case SDL_SCANCODE_N:
        return Event::Key::N;
    case SDL_SCANCODE_Q:
        return Event::Key::Q;
    case SDL_SCANCODE_Y:
        return Event::Key::Y;
    case SDL_SCANCODE_LEFT:
        return Event::Key::Left;
    case SDL_SCANCODE_RIGHT:
        return Event::Key::Right;
    case SDL_SCANCODE_UP:
        return Event::Key::Up;
    case SDL_SCANCODE_DOWN:
        return Event::Key::Down;
    case SDL_SCANCODE_TAB:
        return Event::Key::Tab;
    case SDL_SCANCODE_SPACE:
        return Event::Key::Space;
    case SDL_SCANCODE_F1:
        return Event::Key::F1;
    case SDL_SCANCODE_F2:
        return Event::Key::F2;
    case SDL_SCANCODE_F4:
        return Event::Key::F4;
    case SDL_SCANCODE_F11:
        return Event::Key::F11;
    case SDL_SCANCODE_RETURN:
        return Event::Key::Return;
    case SDL_SCANCODE_KP_ENTER:
        return Event::Key::KeypadEnter;
    case SDL_SCANCODE_BACKSPACE:
        return Event::Key::Backspace;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
        return Event::Key::Ctrl;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return Event::Key::Shift;
    default:
        return Event::Key::Other;
    }
}

Event::Kind windowEventKind(Uint8 event) {
    switch (event) {
    case SDL_WINDOWEVENT_CLOSE:
        return Event::Kind::Close;
    case SDL_WINDOWEVENT_EXPOSED:
        return Event::Kind::Exposed;
    case SDL_WINDOWEVENT_MOVED:
        return Event::Kind::Moved;
    case SDL_WINDOWEVENT_MAXIMIZED:
        return Event::Kind::Maximized;
    case SDL_WINDOWEVENT_MINIMIZED:
        return Event::Kind::Minimized;
    case SDL_WINDOWEVENT_HIDDEN:
        return Event::Kind::Hidden;
    case SDL_WINDOWEVENT_RESTORED:
        return Event::Kind::Restored;
    case SDL_WINDOWEVENT_SHOWN:
        return Event::Kind::Shown;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        return Event::Kind::FocusLost;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        return Event::Kind::Resized;
    default:
        return Event::Kind::Other;
    }
}

// SDL's event as the view handles it.
Event translate(const SDL_Event& e) {
    Event out;
    switch (e.type) {
    case SDL_QUIT:
        out.kind = Event::Kind::Quit;
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        out.kind = Event::Kind::Background;
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        out.kind = Event::Kind::Foreground;
        break;
    case SDL_WINDOWEVENT:
        out.kind = windowEventKind(e.window.event);
        if (out.kind == Event::Kind::FocusLost) SDL_GetMouseState(&out.x, &out.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) {
            out.kind = e.type == SDL_MOUSEBUTTONDOWN ? Event::Kind::MouseDown : Event::Kind::MouseUp;
            out.x = e.button.x;
            out.y = e.button.y;
        }
        break;
    case SDL_MOUSEMOTION:
        out.kind = Event::Kind::MouseMove;
        out.x = e.motion.x;
        out.y = e.motion.y;
        break;
    case SDL_MOUSEWHEEL:
        out.kind = Event::Kind::Wheel;
        SDL_GetMouseState(&out.x, &out.y);
        out.notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
        break;
    case SDL_TEXTINPUT:
        out.kind = Event::Kind::Text;
        out.text = e.text.text;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        out.kind = e.type == SDL_KEYDOWN ? Event::Kind::KeyDown : Event::Kind::KeyUp;
        out.key = keyOf(e.key.keysym.scancode);
        out.code = static_cast<int>(e.key.keysym.scancode);
        out.repeat = e.key.repeat != 0;
        out.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
        out.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
        out.altOrGui = (e.key.keysym.mod & (KMOD_ALT | KMOD_GUI)) != 0;
        out.letter = letterOf(e.key.keysym.sym);
        break;
    default:
        break;
    }
    return out;
}

// Where the window was left last time, if that still lies on a screen.
bool rememberedPlace(const Backend::WindowPlace* kept, Backend::WindowPlace& place) {
    if (!kept) return false;
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect usable;
        if (SDL_GetDisplayUsableBounds(i, &usable) == 0 &&
            kept->reachableOn(usable.x, usable.y, usable.w, usable.h)) {
            place = *kept;
            return true;
        }
    }
    return false;
}

// The largest window of the frame's aspect that fits the usable screen, or the first place asked for,
// centred on it.
Backend::WindowPlace fittedPlace(float frameWidth, float frameHeight, const Backend::FirstPlace& first) {
    Backend::WindowPlace place = WindowPlace::fitted(frameWidth, frameHeight, 0, 0);
    SDL_Rect usable;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return place;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        place = WindowPlace::fitted(frameWidth, frameHeight, usable.w, usable.h);
        if (first) {
            const WindowPlace asked = first(usable.w, usable.h);
            if (asked.width >= WindowPlace::kMinSide && asked.height >= WindowPlace::kMinSide &&
                asked.width <= usable.w && asked.height <= usable.h)
                place = asked;
        }
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    place.x = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    place.y = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    return place;
}

class HeadlessBackend : public SdlBackend {
  public:
    bool init(int w, int h) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        if (!surface_) return false;
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) return false;
        rendererReady();
        width_ = w;
        height_ = h;
        return true;
    }
    ~HeadlessBackend() override {
        release();
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool isHeadless() const override { return true; }
    SDL_Surface* directTarget() const override { return surface_; }
    // A new image of the new size, black until drawn, with the same pictures.
    void resizeWindow(int w, int h) override {
        if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || (w == width_ && h == height_)) return;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
        if (!renderer || !moveTextures(renderer)) {
            log("headless: can't resize to %dx%d: %s", w, h, SDL_GetError());
            if (renderer) SDL_DestroyRenderer(renderer);
            if (surface) SDL_FreeSurface(surface);
            return;
        }
        SDL_FreeSurface(surface_);
        surface_ = surface;
        width_ = w;
        height_ = h;
    }
    void render(const Renderer& renderer, const Frame& frame) override { draw(renderer, frame); }
    bool readPixels(std::vector<uint32_t>& xrgb, int& w, int& h) override {
        SDL_RenderFlush(renderer_);
        return readSurface(surface_, xrgb, w, h);
    }

  private:
    SDL_Surface* surface_ = nullptr;
};

// ---- window ----

// Without a GPU device node, OpenGL would be Mesa's software rasteriser: tens of megabytes of driver
// and a dozen threads to copy pictures that plain blits to the window draw faster.
bool softwareWindowWanted() {
    const char* want = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    if (want && *want) return SDL_strcasecmp(want, "software") == 0;
    std::error_code ec;
    if (std::filesystem::exists("/dev/nvidia0", ec)) return false;
    for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec)) {
        if (entry.path().filename().string().rfind("renderD", 0) == 0) return false;
    }
    return true;
}

class WindowBackend : public SdlBackend {
  public:
    bool init(const std::string& title, int x, int y, int w, int h, bool maximized) {
        const bool software = softwareWindowWanted();
        // Else SDL probes OpenGL for the window surface, loading the very driver avoided here.
        if (software) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log("window: no video: %s", SDL_GetError());
            return false;
        }
        videoInited_ = true;
        Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
        if (maximized) flags |= SDL_WINDOW_MAXIMIZED;
        window_ = SDL_CreateWindow(title.c_str(), x, y, w, h, flags);
        if (!window_) {
            log("window: can't open: %s", SDL_GetError());
            return false;
        }
        if (software) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_)
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            log("window: no renderer: %s", SDL_GetError());
            return false;
        }
        rendererReady();
        updateSize();
        return true;
    }
    ~WindowBackend() override {
        release();
        if (window_) SDL_DestroyWindow(window_);
        if (videoInited_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool isHeadless() const override { return false; }
    bool pollEvent(Event& event) override {
        SDL_Event e;
        if (SDL_PollEvent(&e) == 0) return false;
        event = translate(e);
        return true;
    }
    bool waitEvent(int ms, Event& event) override {
        SDL_Event e;
        if (SDL_WaitEventTimeout(&e, ms) == 0) return false;
        event = translate(e);
        return true;
    }
    void windowSize(int& w, int& h) const override { SDL_GetWindowSize(window_, &w, &h); }
    bool windowPlace(WindowPlace& place) const override {
        SDL_GetWindowPosition(window_, &place.x, &place.y);
        SDL_GetWindowSize(window_, &place.width, &place.height);
        return true;
    }
    bool plainPlace(WindowPlace& place) const override {
        const Uint32 flags = SDL_GetWindowFlags(window_);
        if (flags & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) return false;
        place.maximized = (flags & SDL_WINDOW_MAXIMIZED) != 0;
        if (place.maximized) return true;
        windowPlace(place);
        // An X window manager puts a new window's frame, not its inside, where it is asked to: keep
        // the frame's corner, or the window opens a title bar lower each time.
        int top = 0, left = 0;
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver && std::strcmp(driver, "x11") == 0 &&
            SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) == 0) {
            place.x -= left;
            place.y -= top;
        }
        return true;
    }
    void toggleFullscreen(bool maximizedBefore) override {
        const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        // Out of full screen SDL puts back the plain window: one that was maximised is maximised again.
        if (full && maximizedBefore) SDL_MaximizeWindow(window_);
    }
    void setTitle(const std::string& title) override { SDL_SetWindowTitle(window_, title.c_str()); }
    bool keepsImage() const override { return software_; }
    SDL_Surface* directTarget() const override { return software_ ? SDL_GetWindowSurface(window_) : nullptr; }
    void resizeWindow(int w, int h) override {
        if (w <= 0 || h <= 0) return;
        SDL_SetWindowSize(window_, w, h);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        updateSize();
    }
    void updateSize() override {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
            width_ = w;
            height_ = h;
        }
    }
    void render(const Renderer& renderer, const Frame& frame) override {
        draw(renderer, frame);
        if (software_) {
            // The drawing went straight into the window's surface: hand over only what changed.
            if (!areas_.empty())
                SDL_UpdateWindowSurfaceRects(window_, areas_.data(), static_cast<int>(areas_.size()));
        } else {
            SDL_RenderPresent(renderer_);
        }
        if (!shown_) {
            SDL_ShowWindow(window_);
            shown_ = true;
        }
    }
    void represent() override {
        if (software_ && shown_) SDL_UpdateWindowSurface(window_);
    }
    bool readPixels(std::vector<uint32_t>& xrgb, int& w, int& h) override {
        if (software_) {
            SDL_RenderFlush(renderer_);
            return readSurface(SDL_GetWindowSurface(window_), xrgb, w, h);
        }
        w = width_;
        h = height_;
        xrgb.assign(static_cast<size_t>(w) * static_cast<size_t>(h), 0);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB888, xrgb.data(), w * 4) != 0)
            return false;
        for (uint32_t& p : xrgb)
            p &= 0x00ffffffu;
        return true;
    }

  private:
    SDL_Window* window_ = nullptr;
    bool videoInited_ = false, shown_ = false;
};

} // namespace

Backend::WindowPlace Backend::openingPlace(float frameWidth, float frameHeight, const WindowPlace* kept,
                                           const FirstPlace& first) {
    WindowPlace place;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        if (!rememberedPlace(kept, place)) place = fittedPlace(frameWidth, frameHeight, first);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    } else {
        place = fittedPlace(frameWidth, frameHeight, first);
    }
    return place;
}

void Backend::packPictures(bool on) {
    g_packPictures = on;
}

Backend* Backend::createHeadless(int pixelWidth, int pixelHeight) {
    usePlatformServices();
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > 16384 || pixelHeight > 16384) return nullptr;
    auto* b = new HeadlessBackend();
    if (!b->init(pixelWidth, pixelHeight)) {
        log("headless: can't make a %dx%d image: %s", pixelWidth, pixelHeight, SDL_GetError());
        delete b;
        return nullptr;
    }
    return b;
}

Backend* Backend::createWindow(const std::string& title, const WindowPlace& place) {
    usePlatformServices();
    if (place.width <= 0 || place.height <= 0) return nullptr;
    auto* b = new WindowBackend();
    if (!b->init(title, place.x, place.y, place.width, place.height, place.maximized)) {
        delete b;
        return nullptr;
    }
    return b;
}

void* SdlBackend::createTexture(int width, int height, const uint32_t* rgba, bool linearFilter) {
    if (!rgba) return nullptr;
    // ARGB8888 matches the target, so the software blitters take their fast paths.
    return createTextureFilled(width, height, linearFilter, [&](uint32_t* argb, int pitch) {
        return SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA8888, rgba, width * 4,
                                 SDL_PIXELFORMAT_ARGB8888, argb, pitch * 4) == 0;
    });
}

bool SdlBackend::saveScreenshot(const std::string& path) {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (path.empty() || !static_cast<Backend&>(*this).readPixels(pixels, w, h) || w <= 0 || h <= 0)
        return false;
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGB888);
    if (!s) return false;
    const std::shared_ptr<ImageLibrary> images = ImageLibrary::acquire();
    if (!images) {
        SDL_FreeSurface(s);
        log("screenshot: can't encode %s without the image library", path.c_str());
        return false;
    }
    MemoryWriter mem;
    SDL_RWops* rw = SDL_AllocRW();
    bool ok = false;
    if (rw) {
        rw->size = memSize;
        rw->seek = memSeek;
        rw->read = memRead;
        rw->write = memWrite;
        rw->close = memClose;
        rw->type = SDL_RWOPS_UNKNOWN;
        rw->hidden.unknown.data1 = &mem;
        ok = images->savePng(s, rw);
    }
    SDL_FreeSurface(s);
    if (!ok || mem.data.empty()) {
        log("screenshot: can't encode %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    return FileUtils::getInstance()->writeFileAtomically(path, mem.data);
}

} // namespace eng
