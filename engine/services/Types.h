// Small value types shared by the whole engine: points, sizes, rectangles, colours, 2D affine transforms.
#pragma once

#include <cmath>
#include <cstdint>

namespace eng {

// Provides plain values with float coordinates or byte colours that own no resources and can be
// copied freely. Rect is built from Vec2 and Size and works out its far edges on demand, and its
// tests and unions rest on those edges. Affine maps a Vec2, and its product and inverse let
// transforms be chained and undone. Input isn't checked: a negative size puts a rectangle's
// maximum below its minimum.
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    constexpr Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact comparison with no tolerance, so points reached by different calculations may count as
    // unequal although they nearly coincide.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float lengthSquared() const { return x * x + y * y; }
    // Avoids the square root; enough for comparing distances as long as the limit is squared too:
    // within 5 means at most 25.
    constexpr float distanceSquared(const Vec2& o) const { return (*this - o).lengthSquared(); }
    float distance(const Vec2& o) const { return std::sqrt(distanceSquared(o)); }
};

struct Size {
    float width = 0, height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
};

// Axis-aligned rectangle; origin is the bottom-left corner (y grows upwards).
struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(Vec2 o, Size s) : origin(o), size(s) {}
    constexpr float getMinX() const { return origin.x; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMidX() const { return origin.x + size.width * 0.5f; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    constexpr float getMidY() const { return origin.y + size.height * 0.5f; }
    // Edges count as inside.
    constexpr bool containsPoint(const Vec2& p) const {
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    // Touching edges count as intersecting.
    constexpr bool intersectsRect(const Rect& r) const {
        // Disjoint means a gap along either axis. Boxes spanning x 0 to 2 and 2 to 3 have none in
        // x, because 2 < 2 is false.
        return !(getMaxX() < r.getMinX() || r.getMaxX() < getMinX() || getMaxY() < r.getMinY() ||
                 r.getMaxY() < getMinY());
    }
    // Smallest rectangle holding both.
    constexpr Rect unionWithRect(const Rect& r) const {
        // A default Rect counts as the point (0, 0), so starting a union from it pulls in the
        // origin. (0, 0, 2, 2) with (5, 1, 1, 1) gives (0, 0, 6, 2).
        float x0 = getMinX() < r.getMinX() ? getMinX() : r.getMinX();
        float y0 = getMinY() < r.getMinY() ? getMinY() : r.getMinY();
        float x1 = getMaxX() > r.getMaxX() ? getMaxX() : r.getMaxX();
        float y1 = getMaxY() > r.getMaxY() ? getMaxY() : r.getMaxY();
        return Rect(x0, y0, x1 - x0, y1 - y0);
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

struct Color3B {
    uint8_t r = 255, g = 255, b = 255;
    constexpr Color3B() = default;
    constexpr Color3B(uint8_t r_, uint8_t g_, uint8_t b_) : r(r_), g(g_), b(b_) {}
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    static constexpr Color3B white() { return {255, 255, 255}; }
    static constexpr Color3B black() { return {0, 0, 0}; }
};

struct Color4B {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(uint8_t r_, uint8_t g_, uint8_t b_, uint8_t a_) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(const Color3B& c, uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    static constexpr Color4B black() { return {0, 0, 0, 255}; }
    static constexpr Color4B white() { return {255, 255, 255, 255}; }
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    static constexpr Affine identity() { return {}; }
    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The transform that applies `inner` first, then this one.
    constexpr Affine operator*(const Affine& inner) const {
        // Order matters: a scale by 2 times a shift with tx 5 gives tx = 2 * 5 = 10, while the
        // other way round tx stays 5.
        return {a * inner.a + c * inner.b,        b * inner.a + d * inner.b,
                a * inner.c + c * inner.d,        b * inner.c + d * inner.d,
                a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    Affine inverse() const {
        float det = a * d - b * c;
        // A transform that flattens the plane, such as a scale of 0, has no inverse; the caller
        // gets the identity instead of a division by zero.
        if (det == 0) return identity();
        float id = 1.0f / det;
        // The shift is carried through the inverted matrix: for scale 2 and tx 10, det is 4, so
        // the new tx is (0 - 2 * 10) * 0.25 = -5, and x = 10 maps back to 0.5 * 10 - 5 = 0.
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }
    // Axis-aligned box holding the transformed rectangle.
    Rect applyToRect(const Rect& r) const;
};

} // namespace eng
