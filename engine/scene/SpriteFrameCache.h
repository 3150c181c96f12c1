// Sprite frames loaded from atlas property lists, looked up by name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace eng {

class SpriteFrame;

class SpriteFrameCache {
  public:
    static SpriteFrameCache* getInstance();
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;
    // Key for encrypted atlases, given in four 32-bit parts (index 0..3). Plain atlases ignore it.
    void setAtlasKeyPart(int index, uint32_t part);
    // Loads every frame of the property list (and its texture). Returns false when it can't be read.
    bool addSpriteFramesWithFile(const std::string& plistName);
    // The same with every picture taken as `density` pixels per design unit, whatever the list says
    // (so its frames come out the size in units the caller wants), kept at the size it is drawn in the
    // window as any atlas is. Frames of a name already known are replaced.
    bool addSpriteFramesWithFile(const std::string& plistName, float density);
    // When the writable folder keeps no sheets of the list's picture (a first start), starts decoding
    // the picture (QOI only) on a thread of its own, so it overlaps what comes before the frames are
    // loaded; addSpriteFramesWithFile then takes the pixels from there. The search paths must be set.
    void decodeAhead(const std::string& plistName);
    // Sheets made at the window's scale are written to the writable folder on a thread of their own;
    // this waits until they are there. Loading again and removeAll wait too.
    void finishWriting();
    SpriteFrame* getSpriteFrameByName(const std::string& name) const; // null when unknown
    bool hasFrame(const std::string& name) const { return getSpriteFrameByName(name) != nullptr; }
    size_t frameCount() const;
    void removeAll();

  private:
    SpriteFrameCache();
    ~SpriteFrameCache();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
