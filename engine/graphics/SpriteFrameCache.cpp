// Sprite frames read from XML property-list atlases. The reader is tolerant: a damaged file yields
// the frames that could be read before the damage, never a crash.
#include "SpriteFrameCache.h"

#include "Director.h"
#include "Display.h"
#include "FileReader.h"
#include "FileUtils.h"
#include "Log.h"
#include "PlistReader.h"
#include "Qoi.h"
#include "SheetMaker.h"
#include "SheetsFile.h"
#include "SpriteFrame.h"
#include "Texture.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include <sys/statvfs.h>

namespace eng {

namespace {

std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// ---- pictures kept at the size they are drawn ----

// A frame as the property list gives it.
struct AtlasEntry {
    std::string name;
    Rect rect;     // pixels in the atlas
    float density; // pixels per design unit
};

constexpr int kMaxSheetSide = SheetMaker::kMaxSide;
// A picture of this many pixels or more, as drawn, is kept in a sheet by itself (a quarter megabyte).
constexpr double kOwnSheetPixels = 256.0 * 256.0;
// Smaller pictures share sheets of about this many pixels (a megabyte), in the list's order: a sheet is
// read whole when one of its pictures is first drawn, so pictures listed together (a set of cards that
// another list may replace) are not read for one picture listed far from them.
constexpr double kSharedSheetPixels = 512.0 * 512.0;

// ---- sheets kept between runs ----
// Resampling the atlas takes longer than anything else at start: the sheets made for a scale are kept
// in the writable folder (SheetsFile) and used again while the property list, the atlas and the scale
// are the same.

// A 64-bit hash of the content, 32 bytes a step in four lanes (the scheme of xxHash64): fast enough
// to run over the whole atlas at every start, and any change of a byte changes it.
class ContentHash {
  public:
    explicit ContentHash(uint64_t seed)
        : lanes_{seed + kP1 + kP2, seed + kP2, seed, seed - kP1}, seed_(seed) {}

    ContentHash& add(std::string_view bytes) {
        const char* p = bytes.data();
        size_t n = bytes.size();
        total_ += n;
        if (pending_ > 0) {
            const size_t take = std::min(n, sizeof block_ - pending_);
            std::memcpy(block_ + pending_, p, take);
            pending_ += take;
            p += take;
            n -= take;
            if (pending_ < sizeof block_) return *this;
            stripe(block_);
            pending_ = 0;
        }
        for (; n >= sizeof block_; p += sizeof block_, n -= sizeof block_)
            stripe(p);
        std::memcpy(block_, p, n);
        pending_ = n;
        return *this;
    }

    uint64_t value() const {
        uint64_t h = total_ >= sizeof block_
                         ? rotl(lanes_[0], 1) + rotl(lanes_[1], 7) + rotl(lanes_[2], 12) + rotl(lanes_[3], 18)
                         : seed_ + kP5;
        if (total_ >= sizeof block_)
            for (uint64_t lane : lanes_)
                h = (h ^ mix(0, lane)) * kP1 + kP4;
        h += total_;
        size_t i = 0;
        for (; i + 8 <= pending_; i += 8)
            h = rotl(h ^ mix(0, load(block_ + i)), 27) * kP1 + kP4;
        for (; i < pending_; ++i)
            h = rotl(h ^ (static_cast<unsigned char>(block_[i]) * kP5), 11) * kP1;
        h ^= h >> 33;
        h *= kP2;
        h ^= h >> 29;
        h *= kP3;
        return h ^ (h >> 32);
    }

  private:
    static constexpr uint64_t kP1 = 0x9e3779b185ebca87ULL, kP2 = 0xc2b2ae3d27d4eb4fULL,
                              kP3 = 0x165667b19e3779f9ULL, kP4 = 0x85ebca77c2b2ae63ULL,
                              kP5 = 0x27d4eb2f165667c5ULL;
    static uint64_t rotl(uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }
    static uint64_t mix(uint64_t acc, uint64_t word) { return rotl(acc + word * kP2, 31) * kP1; }
    static uint64_t load(const char* p) {
        uint64_t w = 0;
        std::memcpy(&w, p, sizeof w);
        return w;
    }
    void stripe(const char* p) {
        for (int l = 0; l < 4; ++l)
            lanes_[l] = mix(lanes_[l], load(p + 8 * l));
    }

    uint64_t lanes_[4];
    uint64_t seed_;
    uint64_t total_ = 0;
    char block_[32] = {};
    size_t pending_ = 0;
};

uint64_t sheetKey(const std::string& plist, const std::string& atlasBytes, float scale) {
    // Lengths between the parts, so bytes moved from one part to the next change the key.
    const uint64_t lengths[2] = {plist.size(), atlasBytes.size()};
    return ContentHash(0)
        .add("sheets 3 argb")
        .add(std::string_view(reinterpret_cast<const char*>(lengths), sizeof lengths))
        .add(plist)
        .add(atlasBytes)
        .add(std::string_view(reinterpret_cast<const char*>(&scale), sizeof scale))
        .value();
}

std::string sheetFilePath(const std::string& dir, const std::string& textureName) {
    if (dir.empty()) return {};
    std::string name = textureName;
    std::replace(name.begin(), name.end(), '/', '_');
    return dir + (dir.back() == '/' ? "" : "/") + name + ".sheets";
}

struct CachedSheet {
    SheetsFile::Sheet index;
    Texture* texture = nullptr; // autoreleased
};

// Reads the w x h pixels of sheet i at `at` in the file into rows `pitch` pixels apart.
bool readSheetPixels(const FileReader& file, uint64_t at, int w, int h, uint32_t* argb, int pitch, size_t i,
                     const std::string& path) {
    const size_t row = static_cast<size_t>(w) * 4;
    bool ok = true;
    if (static_cast<size_t>(pitch) * 4 == row) ok = file.readAt(argb, row * static_cast<size_t>(h), at);
    for (int y = 0; ok && static_cast<size_t>(pitch) * 4 != row && y < h; ++y)
        ok = file.readAt(argb + static_cast<size_t>(y) * static_cast<size_t>(pitch), row,
                         at + static_cast<uint64_t>(y) * row);
    if (!ok) log("atlas: can't read sheet %zu of %s; its pictures are left out", i + 1, path.c_str());
    return ok;
}

// Checks that the file holds exactly the sheets `expected` (the atlas's at this scale) and makes each
// sheet's texture, its pixels read straight into it when it is first drawn; false (nothing used) for
// a missing, stale, cut or damaged file or one that declares other sheets. The file stays open while
// its sheets' textures live, so one replaced or deleted meanwhile is still read as it was checked, and
// a sheet drawn from a copy resampled for another scale can be read again instead of kept.
bool readSheets(TextureCache& textures, const std::string& path, uint64_t key,
                const std::vector<SheetsFile::Sheet>& expected, std::vector<CachedSheet>& sheets) {
    std::shared_ptr<FileReader> file = SheetsFile::open(path, key, expected);
    if (!file) return false;
    const std::vector<uint64_t> offsets = SheetsFile::pixelOffsets(expected);
    for (size_t i = 0; i < expected.size(); ++i) {
        CachedSheet& sh = sheets.emplace_back();
        sh.index = expected[i];
        const int w = sh.index.w, h = sh.index.h;
        const uint64_t at = offsets[i];
        sh.texture = Texture::createRereadable(
            textures, w, h, true, [file, at, w, h, i, path](uint32_t* argb, int pitch) {
                return !argb || readSheetPixels(*file, at, w, h, argb, pitch, i, path);
            });
        // Textures made before are autoreleased: they go with the pool.
        if (!sh.texture) return false;
    }
    return true;
}

// The free space the sheets' write must leave: they are kept only when at least four times their size,
// and never less than 64 MB, is free, so the game's own small files always find room after them.
constexpr uint64_t kMinFreeBytes = uint64_t{64} << 20;
constexpr uint64_t kFreeTimesSize = 4;

bool roomToKeep(uint64_t free, uint64_t size) {
    return free >= std::max(kMinFreeBytes, kFreeTimesSize * size);
}

uint64_t freeSpaceOf(const std::string& dir) {
    struct statvfs st {};
    if (::statvfs(dir.c_str(), &st) != 0) return UINT64_MAX; // unknown: the write itself will tell
    return static_cast<uint64_t>(st.f_bavail) * static_cast<uint64_t>(st.f_frsize);
}

// Whether the sheets made may be written yet: the game holds them until its own files of a start are
// written. Shared by the cache and its writing thread only.
struct SheetWriteGate {
    std::mutex m;
    std::condition_variable opened;
    bool held = false;
    void hold(bool h) {
        {
            const std::lock_guard<std::mutex> lock(m);
            held = h;
        }
        if (!h) opened.notify_all();
    }
    bool isHeld() {
        const std::lock_guard<std::mutex> lock(m);
        return held;
    }
    void wait() {
        std::unique_lock<std::mutex> lock(m);
        opened.wait(lock, [&] { return !held; });
    }
};

// Sheets packed on this start, whose pixels are resampled and then written to their file (when they
// are kept, `path` set) on a thread of their own while the game starts. A sheet drawn before the file is
// written takes its pixels from memory (waiting for them if need be); once written, those not drawn yet are
// dropped from memory and read from the file when drawn, as on a later start.
struct SheetWrite {
    using Pixels = std::shared_ptr<const std::vector<uint32_t>>;
    // What the thread makes the sheets from.
    struct Work {
        std::vector<uint32_t> atlas;
        int aw = 0, ah = 0;
        std::vector<SheetMaker::Request> requests;
        std::vector<SheetMaker::Sheet> sheets; // packed
        std::string head;                      // of the file, before the pixels
        // Per sheet, where its pixels go once made: allocated here, so the helpers allocate nothing.
        std::vector<std::shared_ptr<std::vector<uint32_t>>> made;
        std::shared_ptr<SheetWriteGate> gate;
        SpriteFrameCache::FreeSpace freeSpace;
        std::string dir;            // where `path` is
        FileUtils* files = nullptr; // writes the file
    };
    std::mutex m;
    std::condition_variable resampled;
    std::vector<char> ready;          // per sheet, once its pixels are made (or can't be)
    std::vector<Pixels> pixels;       // per sheet, until drawn or written
    std::vector<uint64_t> offsets;    // per sheet, in the file
    std::shared_ptr<FileReader> file; // once written
    std::string path;

    // Resamples the sheets, each one ready to draw as soon as it is made, then writes the file (on the
    // thread). The pixels are held until written, even those drawn meanwhile.
    void run(Work& work) {
        bool made = true;
        try {
            SheetMaker::resampleAll(work.atlas, work.aw, work.ah, work.requests, work.sheets, 0,
                                    [&](size_t s) {
                                        *work.made[s] = std::move(work.sheets[s].argb);
                                        {
                                            const std::lock_guard<std::mutex> lock(m);
                                            pixels[s] = work.made[s];
                                            ready[s] = 1;
                                        }
                                        resampled.notify_all();
                                    });
        } catch (const std::bad_alloc&) {
            made = false;
        }
        std::vector<uint32_t>().swap(work.atlas);
        {
            // Drawing never waits in vain: a sheet that could not be made draws nothing.
            const std::lock_guard<std::mutex> lock(m);
            for (char r : ready)
                made = made && r != 0;
            std::fill(ready.begin(), ready.end(), 1);
        }
        resampled.notify_all();
        if (!made) {
            log("atlas: no memory to make the sheets; their pictures are left out");
            return;
        }
        // Not kept (some pictures don't fit, or there is nowhere to keep them): drawn from memory.
        if (path.empty()) return;
        std::vector<std::string_view> pieces{work.head};
        uint64_t size = work.head.size();
        for (const auto& p : work.made) {
            pieces.emplace_back(reinterpret_cast<const char*>(p->data()), p->size() * 4);
            size += p->size() * 4;
        }
        if (work.gate) work.gate->wait();
        const uint64_t free = work.freeSpace ? work.freeSpace(work.dir) : UINT64_MAX;
        if (!roomToKeep(free, size)) {
            log("atlas: %llu MB free; the sheets (%llu KB) are not kept",
                static_cast<unsigned long long>(free >> 20), static_cast<unsigned long long>(size >> 10));
            return;
        }
        if (!work.files->writeFileAtomically(path, pieces)) return;
        auto written = std::make_shared<FileReader>(path);
        if (!written->isOpen() || written->size() != size) return;
        const std::lock_guard<std::mutex> lock(m);
        file = std::move(written);
        for (Pixels& p : pixels)
            p.reset();
    }

    // Sheet i's pixels into rows `pitch` apart (on the main thread, when first drawn; again from the
    // file once written). With no pixels: whether they could be read again now.
    bool fill(size_t i, int w, int h, uint32_t* argb, int pitch) {
        std::unique_lock<std::mutex> lock(m);
        if (!argb) return file != nullptr;
        resampled.wait(lock, [&] { return ready[i] != 0; });
        const Pixels p = std::move(pixels[i]);
        if (!p) return file && readSheetPixels(*file, offsets[i], w, h, argb, pitch, i, path);
        for (int y = 0; y < h; ++y)
            std::copy_n(&(*p)[static_cast<size_t>(y) * static_cast<size_t>(w)], w,
                        argb + static_cast<size_t>(y) * static_cast<size_t>(pitch));
        return true;
    }
};

// The size a PNG or QOI picture declares in its head; false for any other.
bool pictureSize(const std::string& bytes, int& w, int& h) {
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i)
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    uint32_t bw = 0, bh = 0;
    if (Qoi::looksLike(bytes) && bytes.size() >= 12) {
        bw = be32(4);
        bh = be32(8);
    } else if (bytes.size() >= 24 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 &&
               bytes.compare(12, 4, "IHDR") == 0) {
        bw = be32(16);
        bh = be32(20);
    } else {
        return false;
    }
    if (bw == 0 || bh == 0 || bw > static_cast<uint32_t>(kMaxSheetSide) ||
        bh > static_cast<uint32_t>(kMaxSheetSide))
        return false;
    w = static_cast<int>(bw);
    h = static_cast<int>(bh);
    return true;
}

std::string pictureOf(const PValue& root, const std::string& plistName) {
    const PValue* meta = root.find("metadata");
    if (meta && meta->type == PValue::Type::Dict) {
        const PValue* tn = meta->find("textureFileName");
        if (tn && tn->type == PValue::Type::String && !tn->text.empty()) return tn->text;
    }
    // Metadata comes last, so a cut-off file loses it: fall back to the picture of the same name.
    const std::string name = plistName.substr(directoryOf(plistName).size());
    return name.substr(0, name.find('.')) + ".png";
}

// Pixels per design unit the pictures are drawn at, 0 when unknown.
float usableScale(float s) {
    return std::isfinite(s) && s > 0 ? s : 0;
}

// How much smaller than in the atlas a picture of this density is drawn (1 when it is not smaller).
float shrinkFactor(float density, float scale) {
    if (scale <= 0 || density <= 0) return 1;
    const float f = scale / density;
    return f < 0.999f ? f : 1;
}

// The sheets an atlas of aw x ah pixels needs at `scale`: pictures of one density share sheets of a
// megabyte or so, but a large one gets a sheet of its own (it is often drawn on one screen only, and a
// sheet is read only when first drawn).
struct SheetPlan {
    std::vector<const AtlasEntry*> outside;    // frames not inside the atlas, left out
    std::vector<float> noRoom;                 // densities whose pictures don't fit a sheet
    std::vector<SheetMaker::Request> requests; // per sheet that fits
    std::vector<SheetMaker::Sheet> packed;     // per sheet that fits: size and places, no pixels
    std::vector<SheetsFile::Sheet> index;      // per sheet that fits, as its file declares it
};

SheetPlan planSheets(const std::vector<AtlasEntry>& entries, int aw, int ah, float scale) {
    SheetPlan plan;
    std::map<float, std::vector<const AtlasEntry*>> byDensity;
    for (const AtlasEntry& e : entries) {
        const Rect& r = e.rect;
        const bool inside = r.size.width > 0 && r.size.height > 0 && r.origin.x >= 0 && r.origin.y >= 0 &&
                            r.getMaxX() <= static_cast<float>(aw) && r.getMaxY() <= static_cast<float>(ah);
        if (inside)
            byDensity[e.density].push_back(&e);
        else
            plan.outside.push_back(&e);
    }
    struct Group {
        float density, factor;
        std::vector<const AtlasEntry*> entries;
    };
    std::vector<Group> groups;
    for (const auto& [density, group] : byDensity) {
        const float factor = shrinkFactor(density, scale);
        Group shared{density, factor, {}};
        double sharedPixels = 0;
        for (const AtlasEntry* e : group) {
            const double w = std::max(1.0, std::round(static_cast<double>(e->rect.size.width) * factor));
            const double h = std::max(1.0, std::round(static_cast<double>(e->rect.size.height) * factor));
            if (w * h >= kOwnSheetPixels) {
                groups.push_back(Group{density, factor, {e}});
                continue;
            }
            const double area = (w + 2 * SheetMaker::kGutter) * (h + 2 * SheetMaker::kGutter);
            if (!shared.entries.empty() && sharedPixels + area > kSharedSheetPixels) {
                groups.push_back(std::move(shared));
                shared = Group{density, factor, {}};
                sharedPixels = 0;
            }
            shared.entries.push_back(e);
            sharedPixels += area;
        }
        if (!shared.entries.empty()) groups.push_back(std::move(shared));
    }
    std::vector<SheetMaker::Request> requests;
    for (const Group& g : groups) {
        SheetMaker::Request& r = requests.emplace_back();
        r.factor = g.factor;
        for (const AtlasEntry* e : g.entries)
            r.rects.push_back(e->rect);
    }
    std::vector<SheetMaker::Sheet> packed;
    SheetMaker::packAll(requests, packed);
    for (size_t p = 0; p < groups.size(); ++p) {
        const Group& g = groups[p];
        SheetMaker::Sheet& sheet = packed[p];
        if (sheet.h == 0) {
            plan.noRoom.push_back(g.density);
            continue;
        }
        SheetsFile::Sheet& index = plan.index.emplace_back();
        index.density = g.density;
        index.factor = g.factor;
        index.w = sheet.w;
        index.h = sheet.h;
        for (size_t i = 0; i < g.entries.size(); ++i)
            index.frames.push_back(SheetsFile::Frame{g.entries[i]->name, sheet.rects[i]});
        plan.requests.push_back(std::move(requests[p]));
        plan.packed.push_back(std::move(sheet));
    }
    return plan;
}

} // namespace

// A picture read and decoded on a thread of its own while the app gets ready.
struct DecodedAhead {
    std::string path;  // as the frames' loader resolves it
    std::string bytes; // the file, as read
    std::vector<uint32_t> rgba;
    int w = 0, h = 0;
    bool decoded = false;
    std::thread thread;
    ~DecodedAhead() {
        if (thread.joinable()) thread.join();
    }
};

struct SpriteFrameCache::Impl {
    std::unordered_map<std::string, SpriteFrame*> frames; // retained
    uint32_t key[4] = {0, 0, 0, 0};
    std::unique_ptr<DecodedAhead> ahead;
    std::thread writer; // writing the sheets made on this start
    std::shared_ptr<SheetWriteGate> gate = std::make_shared<SheetWriteGate>();
    FreeSpace freeSpace = freeSpaceOf;
    // Writes what was made and waits for it; a hold goes on for the sheets made after.
    void finishWriting() {
        if (!writer.joinable()) return;
        const bool held = gate->isHeld();
        gate->hold(false);
        writer.join();
        gate->hold(held);
    }
    // The picture decoded ahead when it is the one at `path` (null otherwise); any other is dropped.
    std::unique_ptr<DecodedAhead> takeAhead(const std::string& path) {
        std::unique_ptr<DecodedAhead> a = std::move(ahead);
        if (!a) return nullptr;
        a->thread.join();
        if (a->path != path) return nullptr;
        return a;
    }
};

// The game's entry: the one place that names the app's files, textures and director.
SpriteFrameCache* SpriteFrameCache::getInstance() {
    static SpriteFrameCache* instance =
        new SpriteFrameCache(*FileUtils::getInstance(), *TextureCache::getInstance(), [] {
            const Display* view = Director::getInstance()->getDisplay();
            return view ? view->getScale() : 0.0f;
        });
    return instance;
}

SpriteFrameCache::SpriteFrameCache(FileUtils& files, TextureCache& textures, ScaleSource viewScale)
    : files_(files), textures_(textures), viewScale_(std::move(viewScale)), impl_(std::make_unique<Impl>()) {}

SpriteFrameCache::~SpriteFrameCache() = default;

void SpriteFrameCache::setAtlasKeyPart(int index, uint32_t part) {
    if (index >= 0 && index < 4) impl_->key[index] = part;
}

void SpriteFrameCache::decodeAhead(const std::string& plistName) {
    if (impl_->ahead) return;
    FileUtils* files = &files_;
    std::string text;
    if (plistName.empty() || !files->getContents(plistName, text)) return;
    PlistReader reader(text);
    const std::string textureName = pictureOf(reader.read(), plistName);
    const std::string path = files->fullPathForFilename(directoryOf(plistName) + textureName);
    const std::string sheets = sheetFilePath(files_.getWritablePath(), textureName);
    std::error_code ec;
    if (path.empty() || sheets.empty() || std::filesystem::exists(sheets, ec) || ec) return;
    TextureCache::keepLargeBuffersOutOfHeap();
    auto ahead = std::make_unique<DecodedAhead>();
    ahead->path = directoryOf(plistName) + textureName;
    DecodedAhead* a = ahead.get();
    // Opened here, so what is read is the file as it is now. It is read on its own, not through
    // FileUtils, which the app goes on setting up meanwhile.
    auto file = std::make_shared<FileReader>(path);
    if (!file->isOpen() || file->size() > FileUtils::kMaxReadBytes) return;
    try {
        a->thread = std::thread([a, file] {
            a->bytes.resize(static_cast<size_t>(file->size()));
            if (!file->read(a->bytes.data(), a->bytes.size())) {
                a->bytes.clear();
                return;
            }
            if (Qoi::looksLike(a->bytes))
                a->decoded = Qoi::decode(a->bytes, kMaxSheetSide, a->rgba, a->w, a->h);
        });
    } catch (const std::system_error&) {
        return; // decoded when needed instead
    }
    impl_->ahead = std::move(ahead);
}

void SpriteFrameCache::finishWriting() {
    impl_->finishWriting();
}

void SpriteFrameCache::holdWriting(bool held) {
    impl_->gate->hold(held);
}

void SpriteFrameCache::setFreeSpaceProbe(FreeSpace probe) {
    impl_->freeSpace = probe ? std::move(probe) : FreeSpace(freeSpaceOf);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName) {
    return addSpriteFrames(plistName, viewScale_ ? viewScale_() : 0, 0);
}

bool SpriteFrameCache::addSpriteFramesExcept(const std::string& plistName,
                                             const std::vector<std::string>& others) {
    std::vector<std::string> names;
    for (const std::string& other : others) {
        std::string text;
        if (!files_.getContents(other, text)) continue;
        PlistReader reader(text);
        const PValue root = reader.read();
        const PValue* frames = root.find("frames");
        if (!frames || frames->type != PValue::Type::Dict) continue;
        for (const auto& [name, entry] : frames->dict)
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return addSpriteFrames(plistName, viewScale_ ? viewScale_() : 0, 0, names);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistName, float drawScale) {
    return addSpriteFrames(plistName, drawScale, 0);
}

bool SpriteFrameCache::addSpriteFramesAtDensity(const std::string& plistName, float density) {
    return addSpriteFrames(plistName, viewScale_ ? viewScale_() : 0, density);
}

// leftOut: names of frames not to load, sorted.
bool SpriteFrameCache::addSpriteFrames(const std::string& plistName, float drawScale, float density,
                                       const std::vector<std::string>& leftOut) {
    const bool override = std::isfinite(density) && density > 0;
    impl_->finishWriting();
    std::string text;
    if (plistName.empty() || !files_.getContents(plistName, text)) {
        log("atlas: can't read %s", plistName.c_str());
        return false;
    }
    PlistReader reader(text);
    const PValue root = reader.read();
    if (reader.damaged())
        log("atlas: %s is damaged; keeping the frames that could be read", plistName.c_str());
    const PValue* frames = root.find("frames");
    if (!frames || frames->type != PValue::Type::Dict) {
        log("atlas: no frames in %s", plistName.c_str());
        return false;
    }
    const PValue* meta = root.find("metadata");
    const std::string textureName = pictureOf(root, plistName);
    const float defaultScale =
        meta && meta->type == PValue::Type::Dict ? PlistReader::numberOf(meta->find("scale"), 1) : 1.0f;
    const std::string texturePath = directoryOf(plistName) + textureName;
    // The frames as listed; their rectangles are checked once the picture's size is known.
    std::vector<AtlasEntry> entries;
    for (const auto& [name, entry] : frames->dict) {
        // A frame cut off by damage may miss its scale or rotation: leave it out.
        if (entry.type != PValue::Type::Dict || !entry.complete) continue;
        if (std::binary_search(leftOut.begin(), leftOut.end(), name)) continue;
        const PValue* frame = entry.find("frame");
        std::vector<float> r = frame && frame->type == PValue::Type::String
                                   ? PlistReader::numbersIn(frame->text)
                                   : std::vector<float>();
        const PValue* rotated = entry.find("rotated");
        if (rotated && rotated->type == PValue::Type::Bool && rotated->flag) {
            log("atlas: rotated frame %s is not supported", name.c_str());
            continue;
        }
        if (r.size() != 4) r.assign(4, -1);
        float d = override ? density : PlistReader::numberOf(entry.find("scale"), defaultScale);
        if (!(d > 0)) d = 1;
        entries.push_back(AtlasEntry{name, Rect(r[0], r[1], r[2], r[3]), d});
    }
    auto fits = [&](const Rect& r, int w, int h) {
        return r.size.width > 0 && r.size.height > 0 && r.origin.x >= 0 && r.origin.y >= 0 &&
               r.getMaxX() <= static_cast<float>(w) && r.getMaxY() <= static_cast<float>(h);
    };
    size_t added = 0;
    auto keep = [&](const std::string& name, SpriteFrame* sf) {
        if (!sf) return;
        sf->retain();
        auto [it, fresh] = impl_->frames.try_emplace(name, sf);
        if (!fresh) {
            it->second->release();
            it->second = sf;
        }
        ++added;
    };
    // Pictures drawn smaller than the atlas holds them (a window smaller than the design at the
    // atlas's density) are kept only at the size they are drawn: a fraction of the memory, and
    // copied 1:1 instead of filtered on every frame.
    const float scale = usableScale(drawScale);
    const bool shrink = std::any_of(entries.begin(), entries.end(),
                                    [&](const AtlasEntry& e) { return shrinkFactor(e.density, scale) < 1; });
    std::unique_ptr<DecodedAhead> ahead = impl_->takeAhead(texturePath);
    if (!shrink) {
        // Drawn at the atlas's own size: the picture is the texture, whether decoded ahead or now.
        if (ahead && ahead->decoded) textures_.addDecoded(texturePath, ahead->rgba, ahead->w, ahead->h);
        ahead.reset();
        Texture* texture = textures_.addImage(texturePath);
        if (!texture) {
            log("atlas: no texture %s for %s", texturePath.c_str(), plistName.c_str());
            return false;
        }
        for (const AtlasEntry& e : entries) {
            if (!fits(e.rect, texture->getPixelsWide(), texture->getPixelsHigh())) {
                log("atlas: bad frame %s in %s", e.name.c_str(), plistName.c_str());
                continue;
            }
            keep(e.name, SpriteFrame::create(texture, e.rect, e.density));
        }
        return added > 0 || frames->dict.empty();
    }
    TextureCache::keepLargeBuffersOutOfHeap();
    std::string atlasBytes;
    if (ahead && !ahead->bytes.empty())
        atlasBytes = std::move(ahead->bytes);
    else
        files_.getContents(texturePath, atlasBytes);
    // Sheets of the same pictures at another density, or of fewer of them, are other sheets.
    std::string listed = override ? text + "@" + std::to_string(density) : text;
    for (const std::string& name : leftOut)
        listed += "-" + name;
    const uint64_t key = sheetKey(listed, atlasBytes, scale);
    const std::string sheetPath = sheetFilePath(files_.getWritablePath(), textureName);
    std::unordered_map<std::string, const AtlasEntry*> byName;
    for (const AtlasEntry& e : entries)
        byName.emplace(e.name, &e);
    std::vector<CachedSheet> sheets;
    auto keepSheets = [&] {
        for (const CachedSheet& sh : sheets) {
            if (!sh.texture) continue;
            for (const SheetsFile::Frame& f : sh.index.frames) {
                auto it = byName.find(f.name);
                if (it == byName.end()) continue;
                const Rect& r = it->second->rect;
                const float density = sh.index.density;
                keep(f.name, SpriteFrame::create(sh.texture, f.rect, density * sh.index.factor,
                                                 Size(r.size.width / density, r.size.height / density)));
            }
        }
        sheets.clear();
        TextureCache::trimHeap();
        return added > 0 || frames->dict.empty();
    };
    // The sheets the atlas needs at this scale follow from its frames and its size, read from the
    // picture's head; a kept file must declare exactly these. A picture whose size can't be read
    // ahead is taken as large as any frame.
    int aw = 0, ah = 0;
    bool sized = false;
    if (ahead && ahead->decoded) {
        aw = ahead->w;
        ah = ahead->h;
        sized = true;
    } else {
        sized = pictureSize(atlasBytes, aw, ah);
    }
    SheetPlan plan = planSheets(entries, sized ? aw : INT_MAX, sized ? ah : INT_MAX, scale);
    if (plan.noRoom.empty() && readSheets(textures_, sheetPath, key, plan.index, sheets)) {
        ahead.reset();
        std::string().swap(atlasBytes);
        return keepSheets();
    }
    sheets.clear();
    std::vector<uint32_t> atlas;
    const int headW = aw, headH = ah;
    // The bytes read for the key are the picture: decoded from them, not read again.
    bool decoded = ahead && ahead->decoded;
    if (decoded) {
        atlas = std::move(ahead->rgba);
    } else {
        decoded = !atlasBytes.empty() && textures_.decodeBytes(atlasBytes, texturePath, atlas, aw, ah);
    }
    ahead.reset();
    std::string().swap(atlasBytes);
    if (!decoded) {
        log("atlas: no texture %s for %s", texturePath.c_str(), plistName.c_str());
        return false;
    }
    if (!sized || aw != headW || ah != headH) plan = planSheets(entries, aw, ah, scale);
    for (const AtlasEntry* e : plan.outside)
        log("atlas: bad frame %s in %s", e->name.c_str(), plistName.c_str());
    for (float density : plan.noRoom)
        log("atlas: no room for the pictures of density %g in %s", density, plistName.c_str());
    size_t bytes = 0;
    for (size_t i = 0; i < plan.index.size(); ++i) {
        const SheetsFile::Sheet& sh = plan.index[i];
        bytes += static_cast<size_t>(sh.w) * static_cast<size_t>(sh.h) * 4;
        sheets.push_back(CachedSheet{sh, nullptr});
    }
    log("atlas: %s kept at %g pixels per unit in %zu sheets, %zu KB (the atlas is %d KB)",
        textureName.c_str(), scale, sheets.size(), bytes / 1024, aw * ah * 4 / 1024);
    // The sheets are used from now on; their pixels are made, and their file written when every
    // picture fits, meanwhile.
    auto write = std::make_shared<SheetWrite>();
    std::string head;
    if (plan.noRoom.empty() && !sheetPath.empty() && SheetsFile::head(key, plan.index, head))
        write->path = sheetPath;
    write->pixels.resize(sheets.size());
    write->ready.resize(sheets.size(), 0);
    write->offsets = SheetsFile::pixelOffsets(plan.index);
    for (size_t i = 0; i < sheets.size(); ++i) {
        CachedSheet& sh = sheets[i];
        const int w = sh.index.w, h = sh.index.h;
        sh.texture =
            Texture::createRereadable(textures_, w, h, true, [write, i, w, h](uint32_t* argb, int pitch) {
                return write->fill(i, w, h, argb, pitch);
            });
    }
    auto work = std::make_shared<SheetWrite::Work>();
    work->atlas = std::move(atlas);
    work->aw = aw;
    work->ah = ah;
    work->requests = std::move(plan.requests);
    work->sheets = std::move(plan.packed);
    work->head = std::move(head);
    for (size_t i = 0; i < sheets.size(); ++i)
        work->made.push_back(std::make_shared<std::vector<uint32_t>>());
    work->gate = impl_->gate;
    work->freeSpace = impl_->freeSpace;
    work->dir = files_.getWritablePath();
    work->files = &files_;
    try {
        impl_->writer = std::thread([write, work] { write->run(*work); });
    } catch (const std::system_error&) {
        write->run(*work);
    }
    return keepSheets();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = impl_->frames.find(name);
    return it == impl_->frames.end() ? nullptr : it->second;
}

size_t SpriteFrameCache::frameCount() const {
    return impl_->frames.size();
}

void SpriteFrameCache::removeAll() {
    impl_->ahead.reset();
    impl_->finishWriting();
    auto all = std::move(impl_->frames);
    impl_->frames.clear();
    for (auto& [name, f] : all)
        f->release();
}

} // namespace eng
