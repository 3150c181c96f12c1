// The two backends on SDL_Renderer: a desktop window (accelerated when possible) and a headless
// XRGB8888 image drawn by the software renderer. Both rasterise the draw list the same way.
#include "engine/Backend.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Renderer.h"
#include "engine/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {

// Screenshots go to memory first so the file can be written atomically.
struct MemoryWriter {
    std::string data;
    size_t pos = 0;
};

// SDL asks for this when it needs the stream length; the answer is the bytes held so far, wherever
// the position stands.
Sint64 memSize(SDL_RWops* rw) {
    return static_cast<Sint64>(static_cast<MemoryWriter*>(rw->hidden.unknown.data1)->data.size());
}

Sint64 memSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    auto* m = static_cast<MemoryWriter*>(rw->hidden.unknown.data1);
    // Any whence other than SET or CUR counts from the end of the data.
    Sint64 base = whence == RW_SEEK_SET   ? 0
                  : whence == RW_SEEK_CUR ? static_cast<Sint64>(m->pos)
                                          : static_cast<Sint64>(m->data.size());
    Sint64 to = base + offset;
    if (to < 0) return -1;
    // The position may land past the end. The next write then grows the string and the gap reads
    // as zeros: with 10 bytes held, a seek to 14 and a 4-byte write give 18 bytes, of which 10 to
    // 13 are zero.
    m->pos = static_cast<size_t>(to);
    return to;
}

// The stream is write-only, so a read reports zero objects and leaves the buffer untouched.
size_t memRead(SDL_RWops*, void*, size_t, size_t) {
    return 0;
}

size_t memWrite(SDL_RWops* rw, const void* ptr, size_t size, size_t num) {
    auto* m = static_cast<MemoryWriter*>(rw->hidden.unknown.data1);
    const size_t n = size * num;
    // Grow only when the write runs past the end, so a writer that seeks back overwrites in place.
    // With 10 bytes held, 4 bytes at position 8 grow the data to 12, while 4 bytes at position 2
    // leave the size alone.
    if (m->pos + n > m->data.size()) m->data.resize(m->pos + n);
    std::memcpy(m->data.data() + m->pos, ptr, n);
    m->pos += n;
    return num;
}

// Frees only SDL's stream object. The MemoryWriter belongs to whoever set data1, so its bytes can
// still be read after the close.
int memClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

// Halves go up for negative values too: 0.5 gives 1 and -0.5 gives 0. std::round would give 1 and
// -1, so an edge crossing zero would not move evenly with its neighbours.
inline float roundf_(float v) {
    return std::floor(v + 0.5f);
}

class SdlBackend : public Backend {
  public:
    ~SdlBackend() override {
        // SDL frees the textures with the renderer; make sure nobody still uses those handles.
        Texture::backendDestroyed(this);
        // The subclasses below destroy the renderer themselves, ahead of the surface or window it
        // draws to, and null the pointer so that it is not destroyed twice here.
        if (renderer_) SDL_DestroyRenderer(renderer_);
    }

    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }

    void* createTexture(int width, int height, const uint32_t* rgba, bool linear) override {
        if (!renderer_ || width <= 0 || height <= 0 || !rgba) return nullptr;
        // ARGB8888 matches the target, so the software blitters take their fast paths.
        SDL_Texture* tex =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, width, height);
        if (!tex) {
            log("texture: can't create %dx%d: %s", width, height, SDL_GetError());
            return nullptr;
        }
        std::vector<uint32_t> argb(static_cast<size_t>(width) * static_cast<size_t>(height));
        // Both formats are packed 32-bit values, so this moves alpha from the lowest byte to the
        // highest: 0x11223344 becomes 0x44112233. Rows are tightly packed on both sides, hence the
        // pitch of width * 4.
        SDL_ConvertPixels(width, height, SDL_PIXELFORMAT_RGBA8888, rgba, width * 4, SDL_PIXELFORMAT_ARGB8888,
                          argb.data(), width * 4);
        SDL_UpdateTexture(tex, nullptr, argb.data(), width * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        return tex;
    }

    void destroyTexture(void* handle) override {
        if (handle) SDL_DestroyTexture(static_cast<SDL_Texture*>(handle));
    }

    void draw(const Renderer& renderer, float scale) override;

  protected:
    SDL_Renderer* renderer_ = nullptr;
    // Output size in pixels, not window units. draw() uses the height to flip y, so it must be
    // current before drawing starts.
    int width_ = 0, height_ = 0;

  private:
    void flushGeometry();
    void applyClip();

    // Reused from frame to frame so steady frames allocate nothing.
    std::vector<SDL_Vertex> geo_;
    // The pattern depends only on a quad's position in the queue, so the list grows to the largest
    // batch seen and is never rebuilt.
    std::vector<int> indices_;
    // Texture shared by everything queued in geo_; null means untextured. It has to be flushed
    // before a quad with another texture is queued.
    SDL_Texture* geoTexture_ = nullptr;
    // Stack of scissors in output pixels. Only the top one is in effect, and it is not intersected
    // with those beneath it.
    std::vector<SDL_Rect> clips_;
};

// Draws all queued quads with one call and empties the queue. draw() calls it before anything that
// must not overtake those quads: a clip change, another texture, or a direct fill or copy.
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
    // Adds six indices per missing quad. Starting empty with two quads, the first pass appends 0 1
    // 2 2 1 3 and the second, with q = 4, appends 4 5 6 6 5 7.
    while (indices_.size() < needed) {
        const int q = static_cast<int>(indices_.size() / 6) * 4;
        // Vertices come top-left, bottom-left, top-right, bottom-right.
        indices_.insert(indices_.end(), {q, q + 1, q + 2, q + 2, q + 1, q + 3});
    }
    // The index list may be longer than this batch after a bigger one, so the count passed is the
    // needed one and not the size of the list.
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

// Walks the commands in order and picks the cheapest route for each quad: a fill or copy when it
// is an upright rectangle of one colour, otherwise the geometry queue. Vertices have y pointing up
// and are multiplied by scale to get pixels; SDL has y pointing down, so each y is subtracted from
// the output height.
void SdlBackend::draw(const Renderer& renderer, float scale) {
    stats_ = Stats{};
    clips_.clear();
    geo_.clear();
    geoTexture_ = nullptr;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

    const float h = static_cast<float>(height_);
    const std::vector<Vertex>& verts = renderer.vertices();
    for (const DrawCommand& cmd : renderer.commands()) {
        if (cmd.kind == DrawCommand::Kind::PushScissor) {
            // Queued quads were issued under the old clip and must be drawn before it changes.
            flushGeometry();
            const Rect& r = cmd.scissor;
            const int x0 = static_cast<int>(roundf_(r.getMinX() * scale));
            const int x1 = static_cast<int>(roundf_(r.getMaxX() * scale));
            // Flipping y makes the upper edge come from getMaxY. With h = 600, scale = 2 and a
            // rect from y 50 to 150, y0 is 300 and y1 is 500.
            const int y0 = static_cast<int>(roundf_(h - r.getMaxY() * scale));
            const int y1 = static_cast<int>(roundf_(h - r.getMinY() * scale));
            // An inverted rectangle becomes an empty one instead of getting a negative size.
            clips_.push_back(SDL_Rect{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
            applyClip();
            continue;
        }
        if (cmd.kind == DrawCommand::Kind::PopScissor) {
            flushGeometry();
            // A pop without a matching push is ignored.
            if (!clips_.empty()) clips_.pop_back();
            applyClip();
            continue;
        }
        // Some renderers treat an empty clip as no clip at all; draw nothing instead.
        if (!clips_.empty() && (clips_.back().w == 0 || clips_.back().h == 0)) continue;
        SDL_Texture* tex = nullptr;
        int tw = 1, th = 1;
        if (cmd.texture) {
            tex = static_cast<SDL_Texture*>(cmd.texture->getBackendHandle());
            // Without a backend handle there is nothing to sample, so the whole command is
            // skipped.
            if (!tex) continue;
            tw = cmd.texture->getPixelsWide();
            th = cmd.texture->getPixelsHigh();
        }
        if (tex != geoTexture_) flushGeometry();
        // Clamped to the vertices that exist, and the loop takes whole quads only. With 10
        // vertices, firstVertex 4 and quadCount 2, end is 10: the quad at 4 is drawn and the one
        // at 8 is dropped.
        const size_t end = std::min(verts.size(), static_cast<size_t>(cmd.firstVertex) +
                                                      static_cast<size_t>(cmd.quadCount) * 4);
        for (size_t i = cmd.firstVertex; i + 4 <= end; i += 4) {
            const Vertex& tl = verts[i];
            const Vertex& bl = verts[i + 1];
            const Vertex& tr = verts[i + 2];
            const Vertex& br = verts[i + 3];
            // Compared exactly, so even a slight tilt sends the quad to geometry. Texture
            // coordinates do not matter for an untextured quad.
            const bool axisAligned = tl.x == bl.x && tr.x == br.x && tl.y == tr.y && bl.y == br.y;
            const bool uvAligned = tl.u == bl.u && tr.u == br.u && tl.v == tr.v && bl.v == br.v;
            const bool oneColor = tl.color == bl.color && tl.color == tr.color && tl.color == br.color;
            if (axisAligned && oneColor && (uvAligned || !tex)) {
                const Color4B& c = tl.color;
                // Invisible under alpha blending. Leaving before the flush keeps the geometry
                // batch whole.
                if (c.a == 0) continue;
                flushGeometry(); // keep the order with geometry queued before this quad
                float px0 = tl.x * scale, px1 = tr.x * scale;
                float py0 = h - tl.y * scale, py1 = h - bl.y * scale;
                // Each mirrored axis toggles its bit, once for swapped positions and once for
                // swapped texture coordinates. A quad mirrored in both shows the image the right
                // way round: the bit is set, then cleared, and a plain copy is used.
                int flip = SDL_FLIP_NONE;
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
                // A quad thinner than a pixel can vanish: edges at 10.1 and 10.4 both round to 10.
                if (x1 <= x0 || y1 <= y0) continue;
                if (x1 <= 0 || y1 <= 0 || x0 >= static_cast<float>(width_) || y0 >= h) continue;
                const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
                if (!tex) {
                    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
                    SDL_RenderFillRectF(renderer_, &dst);
                    ++stats_.fills;
                    continue;
                }
                float u0 = tl.u, u1 = tr.u, v0 = tl.v, v1 = bl.v;
                if (u0 > u1) {
                    std::swap(u0, u1);
                    flip ^= SDL_FLIP_HORIZONTAL;
                }
                if (v0 > v1) {
                    std::swap(v0, v1);
                    flip ^= SDL_FLIP_VERTICAL;
                }
                // From 0..1 coordinates to whole texels: u from 0.25 to 0.5 on a texture 64 wide
                // gives 16 to 32, a source 16 texels wide.
                const int sx0 = static_cast<int>(roundf_(u0 * static_cast<float>(tw)));
                const int sx1 = static_cast<int>(roundf_(u1 * static_cast<float>(tw)));
                const int sy0 = static_cast<int>(roundf_(v0 * static_cast<float>(th)));
                const int sy1 = static_cast<int>(roundf_(v1 * static_cast<float>(th)));
                if (sx1 <= sx0 || sy1 <= sy0) continue;
                const SDL_Rect src{sx0, sy0, sx1 - sx0, sy1 - sy0};
                // Set on every copy: nothing may inherit the modulation of an earlier draw.
                SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
                SDL_SetTextureAlphaMod(tex, c.a);
                if (flip == SDL_FLIP_NONE) {
                    SDL_RenderCopyF(renderer_, tex, &src, &dst);
                } else {
                    SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0, nullptr,
                                      static_cast<SDL_RendererFlip>(flip));
                }
                ++stats_.copies;
                continue;
            }
            // Rotated, skewed or shaded quads go through geometry, batched per run of the texture.
            geoTexture_ = tex;
            // Kept as an index because push_back may move the array; the pointer q is taken only
            // after all four corners are in.
            const size_t first = geo_.size();
            // This order must match the index pattern in flushGeometry(). Positions stay unrounded
            // here, and texture coordinates stay in 0..1 as SDL_RenderGeometry expects.
            for (const Vertex* v : {&tl, &bl, &tr, &br}) {
                SDL_Vertex sv;
                sv.position = SDL_FPoint{v->x * scale, h - v->y * scale};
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
            // A quarter turn swaps the roles of the corners: top-left and top-right share an x,
            // top-left and bottom-left share a y.
            const bool turned =
                same(q[0].position.x, q[2].position.x) && same(q[1].position.x, q[3].position.x) &&
                same(q[0].position.y, q[1].position.y) && same(q[2].position.y, q[3].position.y);
            // The nudge is larger than the 0.01 tolerance used above. Untextured quads have no
            // image to mirror and stay exact.
            if (tex && (upright || turned)) q[0].position.x += 0.02f;
        }
    }
    // The last batch has no following command to push it out.
    flushGeometry();
    SDL_RenderSetClipRect(renderer_, nullptr);
}

// ---- headless ----

class HeadlessBackend : public SdlBackend {
  public:
    bool init(int w, int h) {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
        if (!surface_) return false;
        // Draws straight into surface_, so the surface has to outlive the renderer. If a step here
        // fails, the destructor frees whatever was already made.
        renderer_ = SDL_CreateSoftwareRenderer(surface_);
        if (!renderer_) return false;
        width_ = w;
        height_ = h;
        return true;
    }
    ~HeadlessBackend() override {
        // Must come before SDL_DestroyRenderer, which frees the textures; the call in the base
        // destructor would run too late.
        Texture::backendDestroyed(this);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        if (surface_) SDL_FreeSurface(surface_);
    }
    bool isHeadless() const override { return true; }
    void render(const Renderer& renderer, float scale) override {
        draw(renderer, scale);
        // SDL may batch its commands; flushing makes the frame really reach the surface.
        SDL_RenderFlush(renderer_);
    }
    bool readPixels(std::vector<uint32_t>& xrgb, int& w, int& h) override {
        SDL_RenderFlush(renderer_);
        w = surface_->w;
        h = surface_->h;
        xrgb.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        SDL_LockSurface(surface_);
        for (int y = 0; y < h; ++y) {
            // Rows are found by pitch, which may exceed w * 4; the output has no such padding. The
            // unused top byte is masked to zero.
            const auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(surface_->pixels) + static_cast<size_t>(y) * surface_->pitch);
            for (int x = 0; x < w; ++x)
                xrgb[static_cast<size_t>(y) * w + x] = row[x] & 0x00ffffffu;
        }
        SDL_UnlockSurface(surface_);
        return true;
    }

  private:
    SDL_Surface* surface_ = nullptr;
};

// ---- window ----

class WindowBackend : public SdlBackend {
  public:
    // Width and height are in window units; on a high-DPI display the output can have more pixels,
    // so updateSize() asks the renderer. The destructor cleans up after a failure at any step.
    bool init(const std::string& title, int w, int h) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log("window: no video: %s", SDL_GetError());
            return false;
        }
        // Recorded so the destructor calls SDL_QuitSubSystem only to balance a successful init;
        // SDL counts these calls.
        videoInited_ = true;
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                   SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) {
            log("window: can't open: %s", SDL_GetError());
            return false;
        }
        // Tried in order of preference: accelerated with vsync, accelerated without it, then
        // software.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            log("window: no renderer: %s", SDL_GetError());
            return false;
        }
        updateSize();
        return true;
    }
    ~WindowBackend() override {
        Texture::backendDestroyed(this);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
        if (window_) SDL_DestroyWindow(window_);
        if (videoInited_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    bool isHeadless() const override { return false; }
    SDL_Window* window() const override { return window_; }
    void resizeWindow(int w, int h) override {
        if (w <= 0 || h <= 0) return;
        SDL_SetWindowSize(window_, w, h);
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        updateSize();
    }
    void render(const Renderer& renderer, float scale) override {
        // The output size can change between frames, and draw() needs the current height.
        updateSize();
        draw(renderer, scale);
        SDL_RenderPresent(renderer_);
        // The window was created hidden and appears only once a first frame has been presented.
        if (!shown_) {
            SDL_ShowWindow(window_);
            shown_ = true;
        }
    }
    bool readPixels(std::vector<uint32_t>& xrgb, int& w, int& h) override {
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
    void updateSize() {
        int w = 0, h = 0;
        // If the query fails or reports an empty output, the last good size stays.
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0) {
            width_ = w;
            height_ = h;
        }
    }
    SDL_Window* window_ = nullptr;
    bool videoInited_ = false, shown_ = false;
};

} // namespace

// Returns null for a size outside 1 to 16384 on either side or when SDL can't create the image.
// The caller owns the result.
Backend* Backend::createHeadless(int pixelWidth, int pixelHeight) {
    if (pixelWidth <= 0 || pixelHeight <= 0 || pixelWidth > 16384 || pixelHeight > 16384) return nullptr;
    auto* b = new HeadlessBackend();
    if (!b->init(pixelWidth, pixelHeight)) {
        log("headless: can't make a %dx%d image: %s", pixelWidth, pixelHeight, SDL_GetError());
        delete b;
        return nullptr;
    }
    return b;
}

Backend* Backend::createWindow(const std::string& title, int width, int height) {
    if (width <= 0 || height <= 0) return nullptr;
    auto* b = new WindowBackend();
    if (!b->init(title, width, height)) {
        delete b;
        return nullptr;
    }
    return b;
}

bool Backend::saveScreenshot(const std::string& path) {
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;
    if (path.empty() || !readPixels(pixels, w, h) || w <= 0 || h <= 0) return false;
    // The surface borrows the pixel buffer without copying it, so pixels must stay alive and
    // unresized until SDL_FreeSurface.
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, SDL_PIXELFORMAT_RGB888);
    if (!s) return false;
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
        // The final 1 tells SDL_image to close the stream, which ends in memClose(); mem is a
        // local here and keeps the encoded bytes.
        ok = IMG_SavePNG_RW(s, rw, 1) == 0;
    }
    SDL_FreeSurface(s);
    if (!ok || mem.data.empty()) {
        log("screenshot: can't encode %s: %s", path.c_str(), SDL_GetError());
        return false;
    }
    // Reached only with a complete PNG in memory, so a failed encode leaves a file already at this
    // path untouched.
    return FileUtils::getInstance()->writeFileAtomically(path, mem.data);
}

} // namespace eng
