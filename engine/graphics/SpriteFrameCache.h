// Sprite frames loaded from atlas property lists, looked up by name.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class FileUtils;
class SpriteFrame;
class TextureCache;

class SpriteFrameCache {
  public:
    // The game's cache, on the game's files and textures, at the scale of the director's view.
    static SpriteFrameCache* getInstance();
    // The pixels per design unit of the view the frames are drawn in (0: none).
    using ScaleSource = std::function<float()>;
    // A cache that reads the lists and pictures and keeps its sheets through `files`, its pictures
    // made in `textures`, loaded for the scale `viewScale` gives when none is named.
    SpriteFrameCache(FileUtils& files, TextureCache& textures, ScaleSource viewScale = {});
    ~SpriteFrameCache();
    SpriteFrameCache(const SpriteFrameCache&) = delete;
    SpriteFrameCache& operator=(const SpriteFrameCache&) = delete;
    // Key for encrypted atlases, given in four 32-bit parts (index 0..3). Plain atlases ignore it.
    void setAtlasKeyPart(int index, uint32_t part);
    // Loads every frame of the property list (and its texture), its pictures kept at the size they are
    // drawn at `drawScale` pixels per design unit (0: as the atlas holds them). Returns false when it
    // can't be read.
    bool addSpriteFramesWithFile(const std::string& plistName, float drawScale);
    // The same at the scale of the view (the one its ScaleSource gives): the game's entry.
    bool addSpriteFramesWithFile(const std::string& plistName);
    // The same, leaving out the frames that any of `others` names (lists whose pictures replace
    // them): they are neither resampled nor kept.
    bool addSpriteFramesExcept(const std::string& plistName, const std::vector<std::string>& others);
    // At the scale of the view, with every picture taken as `density` pixels per design unit, whatever
    // the list says (so its frames come out the size in units the caller wants). Frames of a name
    // already known are replaced.
    bool addSpriteFramesAtDensity(const std::string& plistName, float density);
    // When the writable folder keeps no sheets of the list's picture (a first start), starts decoding
    // the picture (QOI only) on a thread of its own, so it overlaps what comes before the frames are
    // loaded; addSpriteFramesWithFile then takes the pixels from there. The search paths must be set.
    void decodeAhead(const std::string& plistName);
    // Sheets made at the window's scale are written to the writable folder on a thread of their own;
    // this waits until they are there. Loading again and removeAll wait too.
    void finishWriting();
    // While held, the sheets made are not written (they are drawn from memory meanwhile): the game holds
    // them until its own files of the start are written, so the sheets never take the room those need.
    // finishWriting lets go of those made so far.
    void holdWriting(bool held);
    // The bytes free in a folder (UINT64_MAX when unknown). The sheets are written only when at least
    // four times their size, and at least 64 MB, is free. By default statvfs.
    using FreeSpace = std::function<uint64_t(const std::string& dir)>;
    void setFreeSpaceProbe(FreeSpace probe);
    SpriteFrame* getSpriteFrameByName(const std::string& name) const; // null when unknown
    bool hasFrame(const std::string& name) const { return getSpriteFrameByName(name) != nullptr; }
    size_t frameCount() const;
    void removeAll();

  private:
    // drawScale as above (0: as the atlas holds them); density as addSpriteFramesAtDensity's (0: the
    // list's own).
    bool addSpriteFrames(const std::string& plistName, float drawScale, float density,
                         const std::vector<std::string>& leftOut = {});

    FileUtils& files_;
    TextureCache& textures_;
    ScaleSource viewScale_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace eng
