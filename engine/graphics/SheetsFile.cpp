// Writing and checking the head and index of a sheets file.
#include "SheetsFile.h"

#include "FileReader.h"

#include <cstring>

namespace eng {

namespace {

// Builds the bytes that stand before the pixels of a sheets file, and opens such a file only when
// they match what the caller expects. The same field order is written by head, parsed by readIndex
// and repeated as plain arithmetic in pixelOffsets, so a change of layout must be made in all
// three. The open step ties them together: it builds the wanted head, then checks the file's size,
// its head bytes and its parsed index, in that order.
constexpr char kMagic[8] = {'F', 'C', 'S', 'H', 'E', 'E', 'T', 'S'};
static_assert(SheetsFile::kHeadBytes == sizeof kMagic + sizeof(uint64_t) + sizeof(uint32_t));

// Copies the value's bytes as they lie in memory, so the argument's type sets the field's width;
// sizes are cast to uint32_t by the callers for that reason.
template <typename T> void put(std::string& out, T v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// 64 bits because callers add these up: one sheet of 16384 x 16384 takes 2^30 bytes, so four
// already pass what 32 bits hold.
uint64_t pixelBytesOf(const SheetsFile::Sheet& sh) {
    return static_cast<uint64_t>(sh.w) * static_cast<uint64_t>(sh.h) * 4;
}

} // namespace

bool SheetsFile::head(uint64_t key, const std::vector<Sheet>& sheets, std::string& out) {
    std::string index;
    put(index, static_cast<uint32_t>(sheets.size()));
    for (const Sheet& sh : sheets) {
        put(index, sh.density);
        put(index, sh.factor);
        put(index, sh.w);
        put(index, sh.h);
        put(index, static_cast<uint32_t>(sh.frames.size()));
        for (const Frame& f : sh.frames) {
            put(index, static_cast<uint32_t>(f.name.size()));
            index += f.name;
            put(index, f.rect.origin.x);
            put(index, f.rect.origin.y);
            put(index, f.rect.size.width);
            put(index, f.rect.size.height);
        }
    }
    // Checked before `out` is touched, so a refusal leaves the caller's string as it was.
    if (index.size() > kMaxIndexBytes) return false;
    out.assign(kMagic, sizeof kMagic);
    put(out, key);
    put(out, static_cast<uint32_t>(index.size()));
    out += index;
    return true;
}

// Appends to `sheets` without clearing it, and a failure may leave the sheets parsed so far in it;
// callers pass an empty vector and use it only on true.
bool SheetsFile::readIndex(std::string_view bytes, std::vector<Sheet>& sheets, uint64_t& pixelBytes) {
    size_t at = 0;
    auto get = [&](auto& v) {
        // `at` never passes the end, so this subtraction cannot wrap; comparing at + sizeof v
        // instead would lose nothing here but the same form also guards the name length below.
        if (bytes.size() - at < sizeof v) return false;
        std::memcpy(&v, bytes.data() + at, sizeof v);
        at += sizeof v;
        return true;
    };
    uint32_t count = 0;
    if (!get(count) || count > 1024) return false;
    pixelBytes = 0;
    for (uint32_t i = 0; i < count; ++i) {
        Sheet sh;
        uint32_t n = 0;
        if (!get(sh.density) || !get(sh.factor) || !get(sh.w) || !get(sh.h) || !get(n)) return false;
        // The negated comparisons also refuse NaN, which would slip through density <= 0.
        if (!(sh.density > 0) || !(sh.factor > 0) || sh.factor > 1 || sh.w <= 0 || sh.h <= 0 ||
            sh.w > kMaxSide || sh.h > kMaxSide || n > 100000)
            return false;
        for (uint32_t f = 0; f < n; ++f) {
            uint32_t len = 0;
            float x = 0, y = 0, w = 0, h = 0;
            if (!get(len) || len > 4096 || bytes.size() - at < len) return false;
            Frame cf;
            cf.name.assign(bytes.data() + at, len);
            at += len;
            if (!get(x) || !get(y) || !get(w) || !get(h)) return false;
            if (!(x >= 0) || !(y >= 0) || !(w > 0) || !(h > 0) || x + w > static_cast<float>(sh.w) ||
                y + h > static_cast<float>(sh.h))
                return false;
            cf.rect = Rect(x, y, w, h);
            sh.frames.push_back(std::move(cf));
        }
        pixelBytes += pixelBytesOf(sh);
        sheets.push_back(std::move(sh));
    }
    // Bytes left over after the last sheet make the index invalid too.
    return at == bytes.size();
}

std::vector<uint64_t> SheetsFile::pixelOffsets(const std::vector<Sheet>& sheets) {
    // The index's size follows from the sheets alone.
    uint64_t at = kHeadBytes + sizeof(uint32_t);
    // One sheet with one frame named "a.png": 20 + 4 for head and count, 20 for the sheet, 4 + 5 +
    // 16 for the frame, so its pixels start at byte 69. Offsets need not be multiples of 4.
    for (const Sheet& sh : sheets) {
        at += 4 * sizeof(float) + sizeof(uint32_t);
        for (const Frame& f : sh.frames)
            at += sizeof(uint32_t) + f.name.size() + 4 * sizeof(float);
    }
    std::vector<uint64_t> offsets;
    for (const Sheet& sh : sheets) {
        offsets.push_back(at);
        at += pixelBytesOf(sh);
    }
    return offsets;
}

std::shared_ptr<FileReader> SheetsFile::open(const std::string& path, uint64_t key,
                                             const std::vector<Sheet>& expected) {
    if (path.empty() || expected.empty()) return nullptr;
    std::string want;
    if (!head(key, expected, want)) return nullptr;
    uint64_t pixelBytes = 0;
    for (const Sheet& sh : expected)
        pixelBytes += pixelBytesOf(sh);
    auto file = std::make_shared<FileReader>(path);
    // The sizes follow from the atlas and the scale: a file of any other size, cut or grown anywhere
    // or declaring other sheets, is refused before its index is read.
    if (!file->isOpen() || file->size() != want.size() + pixelBytes) return nullptr;
    char got[kHeadBytes];
    // The head ends with the index's length, so a match here also proves that the buffer below has
    // the declared size.
    if (!file->read(got, sizeof got) || std::memcmp(got, want.data(), sizeof got) != 0) return nullptr;
    std::string index(want.size() - kHeadBytes, '\0');
    std::vector<Sheet> sheets;
    uint64_t declared = 0;
    // The comparison goes in order: the same frames listed in another sequence are refused.
    if (!file->read(index.data(), index.size()) || !readIndex(index, sheets, declared) ||
        declared != pixelBytes || sheets != expected)
        return nullptr;
    return file;
}

} // namespace eng
