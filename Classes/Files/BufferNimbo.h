// Growable byte buffer with a read cursor, typed little-endian readers and writers, and the Base64
// file form in which every ".adv" file of the game is kept.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class BufferNimbo {
  public:
    BufferNimbo() = default;
    virtual ~BufferNimbo() = default;

    void Clear();
    bool Empty() const { return content_.empty(); }
    int GetDataLen() const { return static_cast<int>(content_.size()); }
    // Null when the content is empty.
    char* GetDataPtr() { return content_.empty() ? nullptr : content_.data(); }
    const char* GetDataPtr() const { return content_.empty() ? nullptr : content_.data(); }
    // Replaces the content; the cursor stays where it was.
    void SetData(const char* data, int size);
    int GetReadPos() const { return cursor_; }
    bool HasSameContent(const BufferNimbo& other) const { return content_ == other.content_; }

    // Readers start at the cursor; every byte beyond the end reads as 0 and the cursor stops there.
    signed char ReadByte();
    bool ReadBoolean();
    short ReadShort();
    int ReadInt();
    std::string ReadString();
    void ReadData(char* buf, int len);
    // A count beyond what the remaining bytes can hold is cut to the elements that still have at least
    // one byte in the buffer: the dropped ones would all have read as zero or empty.
    std::vector<int> ReadIntVector();
    std::vector<short> ReadShortVector();
    std::vector<std::string> ReadStringVector();
    std::vector<bool> ReadBoolVector();

    // Writers always append at the end, whatever the cursor.
    void WriteByte(char c);
    void WriteBoolean(bool b);
    void WriteShort(short v);
    void WriteInt(int v);
    // Length prefix is 16 bits: only the low 16 bits of a longer length are kept, all bytes written.
    void WriteString(const std::string& s);
    void WriteData(const char* data, int len);
    void WriteIntVector(const std::vector<int>& v);
    void WriteShortVector(const std::vector<short>& v);
    void WriteStringVector(const std::vector<std::string>& v);
    void WriteBoolVector(const std::vector<bool>& v);

    // Stores the content (Base64 text when encode) as the file name in the writable directory,
    // atomically: a failed write leaves the old file as it was. An empty buffer leaves an empty file.
    bool SaveFile(const std::string& name, bool encode);
    // Loads the file of that name from the writable directory. A missing or empty file, one that
    // does not decode, one that is not a regular file or one larger than kMaxFileBytes leaves the
    // content unchanged. The cursor is not moved.
    void ReadFile(const std::string& name, bool encode);
    // Far above any file of the game (a won list of every code is about 5.3 MB of text).
    static constexpr size_t kMaxFileBytes = size_t{16} << 20;

    // Whether decoded content is exactly what its writer makes; given the whole content.
    using ContentCheck = bool (*)(BufferNimbo& content);
    // Before a file of that name is replaced: when a regular file is there that is unreadable, too
    // large, not Base64 (when encode) or fails the check, it is moved aside to "<name>.damaged"
    // (replacing an older damaged file; when that name is taken by something else, such as a folder, to
    // the first free "<name>.damaged.N"), so what the player had is not overwritten. An empty file
    // passes. False, with a message on stderr, when a damaged file could not be moved aside: the caller
    // then must not write over it.
    static bool KeepDamaged(const std::string& name, bool encode, ContentCheck check);
    // The decoding half of ReadFile, over bytes as read from a file. True when the content was set.
    bool SetFromFileBytes(std::string_view fileBytes, bool encode);
    // The file bytes SaveFile would write.
    std::string ToFileBytes(bool encode) const;

  private:
    size_t remaining() const;
    // Elements of the given minimum size that can still start before the end.
    int cappedCount(int count, int elementBytes) const;

    std::vector<char> content_;
    int cursor_ = 0;
};
