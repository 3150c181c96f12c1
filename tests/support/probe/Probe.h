// What a test reads off the running engine: sounds played, the toast's text, pixels, saved pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace eng {
class TestDriver;
}

namespace fctest {

// Sound effects started since the last clearSounds, by name, oldest first.
std::vector<std::string> soundNames();
int soundCount(const std::string& name);
// Gain of the last start of this effect, or -1 if it was not played.
float lastGain(const std::string& name);
void clearSounds();

// The text of the toast on the running scene, or empty.
std::string toastText();

// A captured frame of 0x00RRGGBB pixels; y counts from the bottom.
struct Frame {
    std::vector<uint32_t> xrgb;
    int width = 0, height = 0;
    uint32_t at(int x, int y) const {
        return xrgb[static_cast<size_t>(height - 1 - y) * static_cast<size_t>(width) +
                    static_cast<size_t>(x)];
    }
};
// Draws the current frame; throws if the driver cannot.
Frame capture(eng::TestDriver& driver);

// Draws the current frame into `name` in the test's working folder; with FREECELL_UPDATE_DOCS set, also
// over the picture of that name under docs/.
bool saveScreenshot(eng::TestDriver& driver, const std::string& name);

} // namespace fctest
