// Byte buffer readers, writers and file form.
#include "BufferNimbo.h"

#include "Base64.h"
#include "FileUtils.h"
#include "Log.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// Numbered damaged copies tried before a write is refused.
constexpr int kMaxNumberedCopies = 100;

} // namespace

// Keeps bytes in one growing vector with a single read cursor: writers append at the end, readers
// take from the cursor and advance it. Integers go through ReadByte and WriteByte, lowest byte
// first, and a vector is an int count followed by its elements. Nothing marks the type of a field,
// so fields must be read in the order they were written. The file functions turn the whole content
// into raw or Base64 bytes and back, and KeepDamaged runs the same decoding on a scratch buffer.
void BufferNimbo::Clear() {
    content_.clear();
    cursor_ = 0;
}

void BufferNimbo::SetData(const char* data, int size) {
    if (data == nullptr || size <= 0) {
        content_.clear();
        return;
    }
    content_.assign(data, data + size);
}

size_t BufferNimbo::remaining() const {
    size_t pos = static_cast<size_t>(cursor_);
    // SetData can leave the cursor beyond a shorter content; without this test the unsigned
    // subtraction would wrap to a huge number.
    return pos >= content_.size() ? 0 : content_.size() - pos;
}

int BufferNimbo::cappedCount(int count, int elementBytes) const {
    // Rounds up so that a partly present element counts: 10 bytes left at 4 per element give 3,
    // the last one completed with zeros. The callers have already turned away counts of zero or
    // less, which the cast below relies on.
    size_t room = (remaining() + static_cast<size_t>(elementBytes) - 1) / static_cast<size_t>(elementBytes);
    return static_cast<size_t>(count) > room ? static_cast<int>(room) : count;
}

signed char BufferNimbo::ReadByte() {
    if (remaining() == 0) return 0;
    // The cursor moves only when a byte is taken, which is what stops it at the end.
    return static_cast<signed char>(content_[static_cast<size_t>(cursor_++)]);
}

bool BufferNimbo::ReadBoolean() {
    return ReadByte() != 0;
}

short BufferNimbo::ReadShort() {
    // The cast to uint8_t prevents sign extension; a low byte of 0xFF would otherwise fill the
    // high byte too. Two statements fix the order of the reads, which a single expression would
    // not.
    uint16_t lo = static_cast<uint8_t>(ReadByte());
    uint16_t hi = static_cast<uint8_t>(ReadByte());
    return static_cast<short>(static_cast<uint16_t>(lo | hi << 8));
}

int BufferNimbo::ReadInt() {
    uint32_t v = 0;
    // Bytes 01 02 00 00 give 1 + 2 * 256 = 513.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<uint8_t>(ReadByte())) << (8 * i);
    return static_cast<int>(v);
}

std::string BufferNimbo::ReadString() {
    int n = ReadShort();
    if (n <= 0) return {};
    // The string keeps its announced length even when the buffer runs out: length 5 with 3 bytes
    // left gives those 3 and two zero characters.
    std::string s(static_cast<size_t>(n), '\0');
    size_t take = remaining() < s.size() ? remaining() : s.size();
    for (size_t i = 0; i < take; ++i)
        s[i] = content_[static_cast<size_t>(cursor_) + i];
    cursor_ += static_cast<int>(take);
    return s;
}

void BufferNimbo::ReadData(char* buf, int len) {
    if (buf == nullptr) return;
    for (int i = 0; i < len; ++i)
        buf[i] = static_cast<char>(ReadByte());
}

std::vector<int> BufferNimbo::ReadIntVector() {
    int n = ReadInt();
    std::vector<int> v;
    if (n <= 0) return v;
    // Capping before the reserve keeps a damaged count from asking for a huge allocation.
    n = cappedCount(n, 4);
    v.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v.push_back(ReadInt());
    return v;
}

std::vector<short> BufferNimbo::ReadShortVector() {
    int n = ReadInt();
    std::vector<short> v;
    if (n <= 0) return v;
    n = cappedCount(n, 2);
    v.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v.push_back(ReadShort());
    return v;
}

std::vector<std::string> BufferNimbo::ReadStringVector() {
    int n = ReadInt();
    std::vector<std::string> v;
    if (n <= 0) return v;
    // Each string has at least its two-byte length.
    n = cappedCount(n, 2);
    v.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v.push_back(ReadString());
    return v;
}

std::vector<bool> BufferNimbo::ReadBoolVector() {
    int n = ReadInt();
    std::vector<bool> v;
    if (n <= 0) return v;
    n = cappedCount(n, 1);
    v.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        v.push_back(ReadBoolean());
    return v;
}

void BufferNimbo::WriteByte(char c) {
    content_.push_back(c);
}

void BufferNimbo::WriteBoolean(bool b) {
    WriteByte(b ? 1 : 0);
}

void BufferNimbo::WriteShort(short v) {
    // Shifting the unsigned form keeps the bit pattern of negative values: -2 is stored as FE FF.
    auto u = static_cast<uint16_t>(v);
    WriteByte(static_cast<char>(u & 0xFF));
    WriteByte(static_cast<char>(u >> 8));
}

void BufferNimbo::WriteInt(int v) {
    auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        WriteByte(static_cast<char>(u >> (8 * i) & 0xFF));
}

void BufferNimbo::WriteString(const std::string& s) {
    WriteShort(static_cast<short>(static_cast<uint16_t>(s.size() & 0xFFFF)));
    content_.insert(content_.end(), s.begin(), s.end());
}

void BufferNimbo::WriteData(const char* data, int len) {
    if (data == nullptr || len <= 0) return;
    content_.insert(content_.end(), data, data + len);
}

void BufferNimbo::WriteIntVector(const std::vector<int>& v) {
    WriteInt(static_cast<int>(v.size()));
    for (int x : v)
        WriteInt(x);
}

void BufferNimbo::WriteShortVector(const std::vector<short>& v) {
    WriteInt(static_cast<int>(v.size()));
    for (short x : v)
        WriteShort(x);
}

void BufferNimbo::WriteStringVector(const std::vector<std::string>& v) {
    WriteInt(static_cast<int>(v.size()));
    for (const std::string& s : v)
        WriteString(s);
}

void BufferNimbo::WriteBoolVector(const std::vector<bool>& v) {
    WriteInt(static_cast<int>(v.size()));
    for (bool b : v)
        WriteBoolean(b);
}

std::string BufferNimbo::ToFileBytes(bool encode) const {
    std::string_view bytes(content_.data(), content_.size());
    return encode ? eng::Base64::encode(bytes) : std::string(bytes);
}

bool BufferNimbo::SaveFile(const std::string& name, bool encode) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    std::string path = files->getWritablePath() + name;
    eng::log("SaveFilePath %s", path.c_str());
    return files->writeFileAtomically(path, ToFileBytes(encode));
}

bool BufferNimbo::SetFromFileBytes(std::string_view fileBytes, bool encode) {
    // The upper limit is there because SetData takes its size as an int.
    if (fileBytes.empty() || fileBytes.size() > static_cast<size_t>(INT32_MAX)) return false;
    if (!encode) {
        SetData(fileBytes.data(), static_cast<int>(fileBytes.size()));
        return true;
    }
    // Decoding goes into a separate string, so a failure leaves the current content untouched.
    std::string decoded;
    if (!eng::Base64::decode(fileBytes, decoded)) return false;
    SetData(decoded.data(), static_cast<int>(decoded.size()));
    return true;
}

void BufferNimbo::ReadFile(const std::string& name, bool encode) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    std::string bytes;
    if (!eng::FileUtils::getContentsAtPath(files->getWritablePath() + name, bytes, kMaxFileBytes)) return;
    SetFromFileBytes(bytes, encode);
}

// True means the caller may write: no regular file is there, the file is sound, or it has been
// moved aside. DailyChallenge::save calls this just before SaveFile.
bool BufferNimbo::KeepDamaged(const std::string& name, bool encode, ContentCheck check) {
    eng::FileUtils* files = eng::FileUtils::getInstance();
    const std::string path = files->getWritablePath() + name;
    // Only a regular file can hold what the player had; anything else is simply replaced.
    if (!eng::FileUtils::isRegularFileAtPath(path)) return true;
    std::string bytes;
    // A file that cannot be read or exceeds the limit counts as damaged at once, without decoding.
    bool sound = eng::FileUtils::getContentsAtPath(path, bytes, kMaxFileBytes);
    if (sound && !bytes.empty()) {
        // A fresh buffer starts with its cursor at 0, and the check is free to move it.
        BufferNimbo content;
        sound = content.SetFromFileBytes(bytes, encode) && (check == nullptr || check(content));
    }
    if (sound) return true;
    // An older damaged copy that is a file gives way; where "<name>.damaged" is something else (a
    // folder), the copy goes to the first free "<name>.damaged.N".
    const std::string aside = path + ".damaged";
    int error = 0;
    // Round 0 tries the plain name, rounds 1 to 100 the numbered ones.
    for (int n = 0; n <= kMaxNumberedCopies; ++n) {
        const std::string to = n == 0 ? aside : aside + "." + std::to_string(n);
        struct stat there {};
        // rename would replace an existing file, so numbered names in use are skipped. lstat does
        // not follow links, so even a dangling link counts as in use.
        if (n > 0 && ::lstat(to.c_str(), &there) == 0) continue;
        if (std::rename(path.c_str(), to.c_str()) == 0) {
            eng::log("kept damaged %s as %s", name.c_str(), to.c_str());
            return true;
        }
        // Saved at once, because later calls may change errno.
        error = errno;
        // These errors can come from what occupies the target name, so another name may work; any
        // other error ends the search.
        if (error != EISDIR && error != ENOTEMPTY && error != EEXIST && error != ENOTDIR) break;
    }
    std::fprintf(stderr, "freecell: cannot keep the damaged %s aside (%s); it is left as it is\n",
                 path.c_str(), std::strerror(error));
    return false;
}
