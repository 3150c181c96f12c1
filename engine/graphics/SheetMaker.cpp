// Resampling an atlas's pictures into sheets, in bands of rows spread over one set of threads.
#include "SheetMaker.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <system_error>
#include <thread>

namespace eng {

namespace {

constexpr int kGutter = SheetMaker::kGutter;
// Output rows of one job: small enough to spread a large picture over every core, large enough that
// the few source rows two bands share are filtered twice only rarely.
constexpr int kBandRows = 32;

// Box-filter weights of one axis: output pixel o in [lo, hi) of a frame of n pixels covers the source
// interval [s0 + o * len / n, s0 + (o + 1) * len / n), cut to [smin, smax).
struct Taps {
    std::vector<int> first, count;
    std::vector<float> weights;
};

Taps axisTaps(int lo, int hi, int n, float s0, float len, int smin, int smax) {
    Taps t;
    const float step = len / static_cast<float>(n);
    for (int o = lo; o < hi; ++o) {
        float a =
            std::clamp(s0 + static_cast<float>(o) * step, static_cast<float>(smin), static_cast<float>(smax));
        float b = std::clamp(a + step, static_cast<float>(smin), static_cast<float>(smax));
        a = std::min(a, b);
        t.first.push_back(0);
        if (b - a < 1e-4f) {
            // Entirely outside what may be read: repeat the nearest pixel that may.
            t.first.back() = std::clamp(static_cast<int>(std::floor(a)), smin, smax - 1);
            t.count.push_back(1);
            t.weights.push_back(1);
            continue;
        }
        const int p0 = static_cast<int>(std::floor(a)), p1 = static_cast<int>(std::ceil(b));
        t.first.back() = p0;
        t.count.push_back(p1 - p0);
        for (int p = p0; p < p1; ++p)
            t.weights.push_back(
                (std::min(b, static_cast<float>(p + 1)) - std::max(a, static_cast<float>(p))) / (b - a));
    }
    return t;
}

// What one picture reads of the atlas and where it lands in the sheet.
struct Frame {
    int sx0 = 0, sx1 = 0; // source columns that may be read
    int ow = 0, oh = 0;   // output size, gutter included
    int dx = 0, dy = 0;   // top left in the sheet
    Taps tx, ty;
    std::vector<size_t> rowWeights; // per output row, its first weight in ty.weights
};

Frame planFrame(const Rect& r, int aw, int ah, int pw, int ph, int dx, int dy) {
    Frame f;
    const int x0 = static_cast<int>(r.origin.x), y0 = static_cast<int>(r.origin.y);
    const int w = static_cast<int>(r.size.width), h = static_cast<int>(r.size.height);
    f.sx0 = std::max(0, x0 - kGutter);
    f.sx1 = std::min(aw, x0 + w + kGutter);
    const int sy0 = std::max(0, y0 - kGutter), sy1 = std::min(ah, y0 + h + kGutter);
    f.ow = pw + 2 * kGutter;
    f.oh = ph + 2 * kGutter;
    f.dx = dx;
    f.dy = dy;
    f.tx = axisTaps(-kGutter, pw + kGutter, pw, static_cast<float>(x0), static_cast<float>(w), f.sx0, f.sx1);
    f.ty = axisTaps(-kGutter, ph + kGutter, ph, static_cast<float>(y0), static_cast<float>(h), sy0, sy1);
    size_t wi = 0;
    for (int c : f.ty.count) {
        f.rowWeights.push_back(wi);
        wi += static_cast<size_t>(c);
    }
    return f;
}

// The source rows [r0, r1) that output rows [o0, o1) of a picture read.
void bandSource(const Frame& f, int o0, int o1, int& r0, int& r1) {
    r0 = f.ty.first[static_cast<size_t>(o0)];
    r1 = r0;
    for (int o = o0; o < o1; ++o) {
        r0 = std::min(r0, f.ty.first[static_cast<size_t>(o)]);
        r1 = std::max(r1, f.ty.first[static_cast<size_t>(o)] + f.ty.count[static_cast<size_t>(o)]);
    }
}

// Output rows [o0, o1) of a picture, reading source rows [r0, r1), averaged in premultiplied alpha so
// transparent pixels do not darken edges. Each pixel is computed the same way whatever the band, so
// bands may run in any order. `across` holds (r1 - r0) * ow * 4 floats.
void resampleRows(const std::vector<uint32_t>& atlas, int aw, const Frame& f, int o0, int o1, int r0, int r1,
                  float* across, uint32_t* sheet, int sw) {
    // The source rows the band reads, filtered across, premultiplied.
    const auto ow = static_cast<size_t>(f.ow);
    for (int y = r0; y < r1; ++y) {
        const uint32_t* src = &atlas[static_cast<size_t>(y) * static_cast<size_t>(aw)];
        float* row = across + static_cast<size_t>(y - r0) * ow * 4;
        size_t wi = 0;
        for (size_t o = 0; o < ow; ++o) {
            float acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < f.tx.count[o]; ++k, ++wi) {
                const uint32_t p = src[f.tx.first[o] + k];
                const float wa = f.tx.weights[wi] * static_cast<float>(p & 0xff);
                acc[0] += wa * static_cast<float>(p >> 24);
                acc[1] += wa * static_cast<float>((p >> 16) & 0xff);
                acc[2] += wa * static_cast<float>((p >> 8) & 0xff);
                acc[3] += wa;
            }
            std::copy_n(acc, 4, row + o * 4);
        }
    }
    for (int o = o0; o < o1; ++o) {
        uint32_t* out =
            sheet + static_cast<size_t>(f.dy + o) * static_cast<size_t>(sw) + static_cast<size_t>(f.dx);
        const int first = f.ty.first[static_cast<size_t>(o)] - r0;
        const int count = f.ty.count[static_cast<size_t>(o)];
        const size_t wi = f.rowWeights[static_cast<size_t>(o)];
        for (size_t x = 0; x < ow; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (int k = 0; k < count; ++k) {
                const float* a = across + (static_cast<size_t>(first + k) * ow + x) * 4;
                const float wk = f.ty.weights[wi + static_cast<size_t>(k)];
                for (int c = 0; c < 4; ++c)
                    acc[c] += wk * a[c];
            }
            uint32_t px = 0;
            if (acc[3] > 0.5f) {
                // Everything here is >= 0: adding a half and truncating rounds.
                const float inv = 1.0f / acc[3];
                auto chan = [&](int c) {
                    return static_cast<uint32_t>(std::min(255.0f, acc[c] * inv + 0.5f));
                };
                const auto alpha = static_cast<uint32_t>(std::min(255.0f, acc[3] + 0.5f));
                px = (alpha << 24) | (chan(0) << 16) | (chan(1) << 8) | chan(2);
            }
            out[x] = px;
        }
    }
}

// A rectangle to place in a sheet, gutter included in neither w nor h.
struct Place {
    size_t index;
    int w, h, x = 0, y = 0;
};

// Places each rectangle (with its gutter) where its top lies lowest along the skyline of those
// placed before, leftmost on ties. Returns the height used, 0 when one does not fit the width.
int packSkyline(std::vector<Place>& places, int width) {
    struct Span {
        int x, w, y;
    };
    std::vector<Span> sky{{0, width, 0}};
    int height = 0;
    for (Place& p : places) {
        const int w = p.w + 2 * kGutter, h = p.h + 2 * kGutter;
        int bestY = -1, bestX = 0;
        for (size_t i = 0; i < sky.size(); ++i) {
            const int x = sky[i].x;
            if (x + w > width) break;
            int y = 0;
            for (size_t j = i; j < sky.size() && sky[j].x < x + w; ++j)
                y = std::max(y, sky[j].y);
            if (bestY < 0 || y < bestY) {
                bestY = y;
                bestX = x;
            }
        }
        if (bestY < 0) return 0;
        p.x = bestX;
        p.y = bestY;
        height = std::max(height, bestY + h);
        // The spans under the new rectangle give way to one at its bottom edge.
        std::vector<Span> next;
        for (const Span& s : sky) {
            if (s.x + s.w <= bestX || s.x >= bestX + w) {
                next.push_back(s);
                continue;
            }
            if (s.x < bestX) next.push_back(Span{s.x, bestX - s.x, s.y});
            if (s.x + s.w > bestX + w) next.push_back(Span{bestX + w, s.x + s.w - bestX - w, s.y});
        }
        next.push_back(Span{bestX, w, bestY + h});
        std::sort(next.begin(), next.end(), [](const Span& a, const Span& b) { return a.x < b.x; });
        sky = std::move(next);
    }
    return height;
}

// Packs the pictures of one sheet: sizes, places and the sheet's size. False when they don't fit.
bool packSheet(const std::vector<Rect>& rects, float factor, std::vector<Place>& places,
               SheetMaker::Sheet& out) {
    out = SheetMaker::Sheet();
    places.clear();
    double area = 0;
    int widest = 1;
    for (size_t i = 0; i < rects.size(); ++i) {
        const Rect& r = rects[i];
        const int w = std::max(1, static_cast<int>(std::lround(r.size.width * factor)));
        const int h = std::max(1, static_cast<int>(std::lround(r.size.height * factor)));
        places.push_back(Place{i, w, h});
        area += static_cast<double>(w + 2 * kGutter) * (h + 2 * kGutter);
        widest = std::max(widest, w + 2 * kGutter);
    }
    // Skyline, tallest first, at a few widths; the one that wastes least is kept.
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) { return a.h > b.h; });
    const int side = static_cast<int>(std::ceil(std::sqrt(area)));
    int sw = 0, sh = 0;
    std::vector<Place> best;
    // Widths around a square's, the widest picture alone (a sheet of one picture is just that), and
    // the widest beside each other one.
    std::vector<int> widths{widest};
    for (int step = 0; step <= 12; ++step)
        widths.push_back(side * (8 + step) / 10);
    for (const Place& p : places)
        widths.push_back(widest + p.w + 2 * kGutter);
    for (int width : widths) {
        width = std::min(SheetMaker::kMaxSide, std::max(widest, width));
        std::vector<Place> trial = places;
        const int height = packSkyline(trial, width);
        if (height > 0 && height <= SheetMaker::kMaxSide &&
            (best.empty() || static_cast<long long>(width) * height < static_cast<long long>(sw) * sh)) {
            sw = width;
            sh = height;
            best = std::move(trial);
        }
    }
    places = std::move(best);
    if (sw > SheetMaker::kMaxSide || sh > SheetMaker::kMaxSide || sh <= 0) return false;
    out.w = sw;
    out.h = sh;
    out.rects.resize(rects.size());
    for (const Place& p : places)
        out.rects[p.index] = Rect(static_cast<float>(p.x + kGutter), static_cast<float>(p.y + kGutter),
                                  static_cast<float>(p.w), static_cast<float>(p.h));
    return true;
}

} // namespace

bool SheetMaker::make(const std::vector<uint32_t>& atlas, int aw, int ah, const std::vector<Rect>& rects,
                      float factor, Sheet& out, unsigned threads) {
    std::vector<Sheet> sheets;
    makeAll(atlas, aw, ah, {Request{rects, factor}}, sheets, threads);
    out = std::move(sheets.front());
    return out.h > 0;
}

void SheetMaker::makeAll(const std::vector<uint32_t>& atlas, int aw, int ah,
                         const std::vector<Request>& requests, std::vector<Sheet>& out, unsigned threads) {
    packAll(requests, out);
    resampleAll(atlas, aw, ah, requests, out, threads);
}

void SheetMaker::packAll(const std::vector<Request>& requests, std::vector<Sheet>& out) {
    out.assign(requests.size(), Sheet());
    std::vector<Place> places;
    for (size_t s = 0; s < requests.size(); ++s)
        if (!packSheet(requests[s].rects, requests[s].factor, places, out[s])) out[s] = Sheet();
}

void SheetMaker::resampleAll(const std::vector<uint32_t>& atlas, int aw, int ah,
                             const std::vector<Request>& requests, std::vector<Sheet>& sheets,
                             unsigned threads, const std::function<void(size_t)>& done) {
    struct Job {
        size_t sheet, frame;
        int o0, o1, r0, r1;
    };
    std::vector<Frame> frames;
    std::vector<Job> jobs;
    size_t scratch = 0;
    for (size_t s = 0; s < requests.size() && s < sheets.size(); ++s) {
        const std::vector<Rect>& rects = requests[s].rects;
        Sheet& sheet = sheets[s];
        if (sheet.h <= 0 || sheet.rects.size() != rects.size()) continue;
        sheet.argb.assign(static_cast<size_t>(sheet.w) * static_cast<size_t>(sheet.h), 0);
        for (size_t i = 0; i < rects.size(); ++i) {
            const Rect& placed = sheet.rects[i];
            frames.push_back(planFrame(
                rects[i], aw, ah, static_cast<int>(placed.size.width), static_cast<int>(placed.size.height),
                static_cast<int>(placed.origin.x) - kGutter, static_cast<int>(placed.origin.y) - kGutter));
            const Frame& f = frames.back();
            for (int o0 = 0; o0 < f.oh; o0 += kBandRows) {
                Job job{s, frames.size() - 1, o0, std::min(f.oh, o0 + kBandRows), 0, 0};
                bandSource(f, job.o0, job.o1, job.r0, job.r1);
                scratch =
                    std::max(scratch, static_cast<size_t>(job.r1 - job.r0) * static_cast<size_t>(f.ow) * 4);
                jobs.push_back(job);
            }
        }
    }
    // Jobs left per sheet: the one that finishes a sheet tells of it.
    std::vector<std::atomic<size_t>> left(sheets.size());
    for (const Job& job : jobs)
        left[job.sheet].fetch_add(1, std::memory_order_relaxed);
    if (done) {
        for (size_t s = 0; s < sheets.size(); ++s)
            if (left[s].load(std::memory_order_relaxed) == 0) done(s);
    }
    if (jobs.empty()) return;
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    const size_t workers = std::max<size_t>(1, std::min<size_t>(threads, jobs.size()));
    // Each worker's rows are allocated here: the helpers allocate nothing, so the heap gets no arena of
    // theirs that would keep freed memory resident for the rest of the game.
    std::vector<std::vector<float>> rows(workers, std::vector<float>(scratch));
    // Pictures never overlap in a sheet (gutters included), so bands write disjoint pixels.
    std::atomic<size_t> next{0};
    auto work = [&](size_t worker) {
        for (size_t j = next++; j < jobs.size(); j = next++) {
            const Job& job = jobs[j];
            Sheet& sheet = sheets[job.sheet];
            resampleRows(atlas, aw, frames[job.frame], job.o0, job.o1, job.r0, job.r1, rows[worker].data(),
                         sheet.argb.data(), sheet.w);
            if (left[job.sheet].fetch_sub(1, std::memory_order_acq_rel) == 1 && done) done(job.sheet);
        }
    };
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < workers; ++i) {
        try {
            helpers.emplace_back(work, i);
        } catch (const std::system_error&) {
            break; // no more threads to be had: the others share the work
        }
    }
    work(0);
    for (std::thread& t : helpers)
        t.join();
}

} // namespace eng
