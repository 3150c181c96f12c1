// The platform's font engine: faces opened and drawn by SDL_ttf.
#pragma once

#include "Font.h"

namespace eng {

class TtfFonts : public Font::Engine {
  public:
    std::unique_ptr<Font> open(const std::string& path, int index, int px, int outline) override;

  private:
    bool ready_ = false; // SDL_ttf started (once for the run)
};

} // namespace eng
