// Hears Escape before anything on the running scene does, and notes whether it came while something
// covered the table: the sheet, panel or screen it closes may be gone by the time the table hears it.
#pragma once

#include "EventListener.h"

#include <functional>
#include <utility>

namespace eng {
class Node;
}

class EscapeWatch {
  public:
    // In front of every screen of the running scene.
    static constexpr int kZOrder = 1 << 21;

    // `covered`: true while something is over the table.
    explicit EscapeWatch(std::function<bool()> covered) : covered_(std::move(covered)) {}
    // The watch may outlive the table on its scene: it then hears nothing.
    ~EscapeWatch();
    EscapeWatch(const EscapeWatch&) = delete;
    EscapeWatch& operator=(const EscapeWatch&) = delete;

    // Puts the watch on the table's scene once the table is on one.
    void follow(eng::Node& table);
    // True once for an Escape that came over a cover; false for any other key or a bare table.
    bool takeCoveredEscape(eng::KeyCode key);

  private:
    std::function<bool()> covered_;
    eng::KeyListener* keys_ = nullptr; // retained
    eng::Node* scene_ = nullptr;
    bool coveredEscape_ = false;
};
