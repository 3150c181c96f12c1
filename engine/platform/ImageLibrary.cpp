// Opening SDL2_image when a picture must be decoded or written, and closing it once nobody needs it.
#include "ImageLibrary.h"

#include "Log.h"

#include <SDL.h>
#include <SDL_image.h>

#include <mutex>
#include <string>

namespace eng {

namespace {

#ifdef __ANDROID__
constexpr const char* kSystemFile = "libSDL2_image.so";
#else
constexpr const char* kSystemFile = "libSDL2_image-2.0.so.0";
#endif

struct Shared {
    std::mutex mutex;
    std::weak_ptr<ImageLibrary> open;
    std::string file = kSystemFile;
    bool failed = false; // tried and missing: not tried (nor logged) again this run
};

Shared& shared() {
    static auto* s = new Shared; // never destroyed: pictures may be written while the process exits
    return *s;
}

} // namespace

ImageLibrary::ImageLibrary(const char* file) : lib_(file) {
    // The signatures are checked against the library's own header.
    decltype(&IMG_Init) init = nullptr;
    decltype(&IMG_Quit) quit = nullptr;
    decltype(&IMG_Load_RW) load = nullptr;
    decltype(&IMG_SavePNG_RW) save = nullptr;
    if (!lib_.loaded() || !lib_.bind(init, "IMG_Init") || !lib_.bind(quit, "IMG_Quit") ||
        !lib_.bind(load, "IMG_Load_RW") || !lib_.bind(save, "IMG_SavePNG_RW"))
        return;
    init_ = init;
    quit_ = quit;
    load_ = load;
    savePng_ = save;
    init_(IMG_INIT_PNG | IMG_INIT_JPG);
}

ImageLibrary::~ImageLibrary() {
    // Frees what the codecs keep before the library (and they) are unmapped.
    if (quit_) quit_();
}

bool ImageLibrary::ready() const {
    return load_ && savePng_;
}

std::shared_ptr<ImageLibrary> ImageLibrary::acquire() {
    Shared& s = shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (auto held = s.open.lock()) return held;
    if (s.failed) return nullptr;
    std::shared_ptr<ImageLibrary> lib(new ImageLibrary(s.file.c_str()));
    if (!lib->ready()) {
        // A missing file has been logged by SharedLibrary already.
        if (lib->lib_.loaded()) log("images: %s lacks the functions used here", s.file.c_str());
        s.failed = true;
        return nullptr;
    }
    s.open = lib;
    return lib;
}

void ImageLibrary::setFile(const char* file) {
    Shared& s = shared();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.file = file ? file : kSystemFile;
    s.failed = false;
}

SDL_Surface* ImageLibrary::load(SDL_RWops* src) const {
    if (!load_) {
        if (src) SDL_RWclose(src);
        return nullptr;
    }
    return load_(src, 1);
}

bool ImageLibrary::savePng(SDL_Surface* surface, SDL_RWops* dst) const {
    if (!savePng_) {
        if (dst) SDL_RWclose(dst);
        return false;
    }
    return savePng_(surface, dst, 1) == 0;
}

bool ImageLibrary::decode(const std::string& bytes, int maxSide, std::vector<uint32_t>& out, int& w, int& h) {
    // Held only for this picture: once decoded, the library and its codecs are unmapped again.
    const std::shared_ptr<ImageLibrary> images = ImageLibrary::acquire();
    if (!images) return false;
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!rw) return false;
    SDL_Surface* loaded = images->load(rw);
    if (!loaded) return false;
    w = loaded->w;
    h = loaded->h;
    bool ok = w > 0 && h > 0 && w <= maxSide && h <= maxSide;
    if (ok) {
        // Converted straight into the result: a picture of megabytes is not copied twice.
        out.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        SDL_LockSurface(loaded);
        ok = SDL_ConvertPixels(w, h, loaded->format->format, loaded->pixels, loaded->pitch,
                               SDL_PIXELFORMAT_RGBA8888, out.data(), w * 4) == 0;
        SDL_UnlockSurface(loaded);
        if (!ok) {
            // Palettes and other formats SDL_ConvertPixels does not take go through a surface.
            SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
            ok = rgba != nullptr;
            if (ok) {
                SDL_LockSurface(rgba);
                for (int y = 0; y < h; ++y) {
                    const auto* row =
                        reinterpret_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
                    std::copy_n(reinterpret_cast<const uint32_t*>(row), w,
                                out.data() + static_cast<size_t>(y) * w);
                }
                SDL_UnlockSurface(rgba);
                SDL_FreeSurface(rgba);
            }
        }
    }
    SDL_FreeSurface(loaded);
    return ok;
}

} // namespace eng
