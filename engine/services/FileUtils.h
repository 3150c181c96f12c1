// File access for the engine and the game: the writable directory, asset lookup through search paths,
// whole-file reads and atomic writes.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

class FileUtils {
  public:
    static FileUtils* getInstance();

    // Name of the app's folder under the user's data directory ("app" until the app names it).
    // Names with a '/' or that are "." or ".." are refused.
    void setDataFolderName(const std::string& name);
    const std::string& getDataFolderName() const { return dataFolderName_; }

    // Directory for the app's own files, always absolute and ending in '/'. Default:
    // $XDG_DATA_HOME/<folder>/ or ~/.local/share/<folder>/, created on first use.
    const std::string& getWritablePath();
    // Overrides the writable directory (a '/' is added when missing) and creates it. A relative one
    // is taken from the working directory now, so that what is written there is read back by path.
    // An empty text goes back to the default.
    void setWritablePath(const std::string& dir);

    // Folder that holds the search paths (the assets folder), set by the app; empty at first.
    void setResourceRoot(const std::string& dir);
    const std::string& getResourceRoot() const { return resourceRoot_; }
    // Folders under the resource root (or absolute folders) searched in order; the root itself is
    // searched last.
    void setSearchPaths(const std::vector<std::string>& paths);
    const std::vector<std::string>& getSearchPaths() const { return searchPaths_; }

    // Absolute paths are returned as they are when the file exists; names are resolved through the
    // search paths. "" when no regular file is found.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& nameOrPath) const;

    // Reads larger than this are refused unless a caller asks for another bound.
    static constexpr size_t kMaxReadBytes = size_t{256} << 20;

    // Whole-file reads of a name or a path; empty when missing or unreadable.
    std::string getDataFromFile(const std::string& nameOrPath) const;
    std::string getStringFromFile(const std::string& nameOrPath) const { return getDataFromFile(nameOrPath); }
    // Same, but tells a missing or unreadable file (false) from an empty one. Only regular files are
    // read (a FIFO or a device never blocks or floods the caller), and a file of more than maxBytes
    // counts as unreadable.
    bool getContents(const std::string& nameOrPath, std::string& out, size_t maxBytes = kMaxReadBytes) const;
    // The same for a file of the app's own, at exactly this path: never looked up through the search
    // paths, where a file of that name among the assets would be read in its place.
    static bool getContentsAtPath(const std::string& path, std::string& out, size_t maxBytes = kMaxReadBytes);
    static bool isRegularFileAtPath(const std::string& path);

    // The directory made absolute against the working directory (as it is when no working
    // directory can be found).
    static std::string absolutePath(const std::string& dir);

    // Writes a temporary file in the target's directory, syncs it, renames it over the target and
    // syncs the directory. On any failure the old file is left as it was and the temporary removed.
    bool writeFileAtomically(const std::string& path, std::string_view bytes);
    // The same for a file of several pieces, written one after another.
    bool writeFileAtomically(const std::string& path, const std::vector<std::string_view>& pieces);
    bool removeFile(const std::string& path);

    // Told of every failed atomic write with the target path and the system's reason; none by default.
    using WriteFailureHandler = std::function<void(const std::string& path, const std::string& reason)>;
    void setWriteFailureHandler(WriteFailureHandler handler) { writeFailed_ = std::move(handler); }

    // Removes the temporary files that writes interrupted by a crash left in a directory (names
    // "<name>.tmp.<pid>.<n>"), of the files named `<name>` that `ownName` accepts (any, when it is
    // empty); only safe while no other process writes there. Returns how many.
    static int removeStaleTempFiles(const std::string& dir,
                                    const std::function<bool(std::string_view name)>& ownName = {});

    // Creates a directory and its missing parents; true when it exists afterwards.
    static bool createDirectories(const std::string& dir);

  private:
    FileUtils() = default;
    std::string resolvedPath(const std::string& nameOrPath) const;

    std::string dataFolderName_ = "app";
    std::string writablePath_;
    std::string resourceRoot_;
    std::vector<std::string> searchPaths_;
    WriteFailureHandler writeFailed_;
};

} // namespace eng
