// SDL2_image, opened at run time only while pictures are decoded or written: a running game that
// decodes nothing keeps none of its libraries (and their codecs) mapped.
#pragma once

#include "SharedLibrary.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_RWops;

namespace eng {

class ImageLibrary {
  public:
    // The library, opened now or shared with whoever holds it open; it is closed again when the last
    // holder lets go. Null when it can't be opened (logged once per run).
    static std::shared_ptr<ImageLibrary> acquire();
    // Opens `file` instead from now on (null: the system's own name); used where it is named otherwise,
    // and by tests of a system without it.
    static void setFile(const char* file);

    // Decodes a picture's bytes (PNG, JPEG...) to packed RGBA8888, no side over `maxSide`; false when the
    // library is missing or can't decode them. The texture cache's decoder for every format but QOI.
    static bool decode(const std::string& bytes, int maxSide, std::vector<uint32_t>& out, int& w, int& h);

    ~ImageLibrary();
    ImageLibrary(const ImageLibrary&) = delete;
    ImageLibrary& operator=(const ImageLibrary&) = delete;

    // Decodes a picture of any format the library knows; `src` is closed either way. Null on failure.
    SDL_Surface* load(SDL_RWops* src) const;
    // Encodes a PNG into `dst`, which is closed either way.
    bool savePng(SDL_Surface* surface, SDL_RWops* dst) const;

  private:
    explicit ImageLibrary(const char* file);
    bool ready() const;

    SharedLibrary lib_;
    int (*init_)(int) = nullptr;
    void (*quit_)() = nullptr;
    SDL_Surface* (*load_)(SDL_RWops*, int) = nullptr;
    int (*savePng_)(SDL_Surface*, SDL_RWops*, int) = nullptr;
};

} // namespace eng
