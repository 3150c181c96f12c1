// File access: writable directory, search-path lookup, whole-file reads and atomic writes (POSIX).
#include "FileUtils.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {

namespace {

// Uses stat, so a symlink counts as whatever it points to. A missing path, a directory, a FIFO and
// an empty path all give false.
bool isRegularFile(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An empty dir stays empty. Turning it into "/" would make a relative path start at the file
// system root.
std::string withSlash(std::string dir) {
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

std::string joinPath(const std::string& dir, const std::string& name) {
    if (dir.empty()) return name;
    return withSlash(dir) + name;
}

// Tries XDG_DATA_HOME, then HOME, then the password database's home directory, and last /tmp. With
// HOME=/home/u and folder "game" the result is "/home/u/.local/share/game/". Every branch ends in
// a slash, so callers can append a file name directly.
std::string defaultWritablePath(const std::string& folder) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Relative values are to be ignored by the XDG rules.
    if (xdg != nullptr && xdg[0] == '/') return withSlash(xdg) + folder + "/";
    const char* home = std::getenv("HOME");
    std::string homeDir = home != nullptr ? home : "";
    // A relative HOME still names one folder for the whole run: the one it names from here.
    if (!homeDir.empty()) homeDir = FileUtils::absolutePath(homeDir);
    if (homeDir.empty()) {
        if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr)
            homeDir = pw->pw_dir;
    }
    if (homeDir.empty()) return "/tmp/" + folder + "/";
    return withSlash(homeDir) + ".local/share/" + folder + "/";
}

// One write may take only part of the bytes, so the loop resumes at done until everything is out.
// A call interrupted by a signal is retried.
bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool syncFd(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

// Makes the rename itself durable. Some file systems cannot sync a directory; that is not an error.
void syncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    syncFd(fd);
    ::close(fd);
}

} // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils instance;
    return &instance;
}

// A rejected name leaves the previous one in place. The name is read only when getWritablePath
// works out the default, so it has to be set before that first call; a path already held is not
// recomputed.
void FileUtils::setDataFolderName(const std::string& name) {
    // One plain folder name: no separators, nothing that walks up.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return;
    dataFolderName_ = name;
}

// The default is worked out and its folders created on first use, then kept. The result of
// creating them is not reported here, so a failure shows up when a file is written.
const std::string& FileUtils::getWritablePath() {
    if (writablePath_.empty()) {
        writablePath_ = defaultWritablePath(dataFolderName_);
        createDirectories(writablePath_);
    }
    return writablePath_;
}

// Made absolute at once, so a later change of working directory does not move it. An empty dir
// drops the held path, and the next getWritablePath call goes back to the default.
void FileUtils::setWritablePath(const std::string& dir) {
    writablePath_ = dir.empty() ? std::string() : withSlash(absolutePath(dir));
    if (!writablePath_.empty()) createDirectories(writablePath_);
}

void FileUtils::setResourceRoot(const std::string& dir) {
    resourceRoot_ = dir;
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    searchPaths_ = paths;
}

// An absolute name is checked as it stands. A relative one is tried under each search path in
// order, the first hit winning, and finally under the resource root itself. With root "res" and
// search path "hd", "a.png" is looked for as "res/hd/a.png", then "res/a.png". Returns "" when
// nothing matches.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return "";
    if (name[0] == '/') return isRegularFile(name) ? name : "";
    for (const std::string& sp : searchPaths_) {
        std::string base = !sp.empty() && sp[0] == '/' ? sp : joinPath(resourceRoot_, sp);
        std::string candidate = joinPath(base, name);
        if (isRegularFile(candidate)) return candidate;
    }
    std::string candidate = joinPath(resourceRoot_, name);
    return isRegularFile(candidate) ? candidate : "";
}

bool FileUtils::isFileExist(const std::string& nameOrPath) const {
    return !fullPathForFilename(nameOrPath).empty();
}

// Absolute paths pass through unchecked because getContentsAtPath does its own test for a regular
// file. A relative name that is not found becomes "", which that test also refuses.
std::string FileUtils::resolvedPath(const std::string& nameOrPath) const {
    if (!nameOrPath.empty() && nameOrPath[0] == '/') return nameOrPath;
    return fullPathForFilename(nameOrPath);
}

std::string FileUtils::absolutePath(const std::string& dir) {
    if (dir.empty() || dir[0] == '/') return dir;
    std::vector<char> cwd(4096);
    while (::getcwd(cwd.data(), cwd.size()) == nullptr) {
        // ERANGE means the buffer was too small, so it is doubled and tried again up to a limit.
        // Any other error gives dir back still relative.
        if (errno != ERANGE || cwd.size() > (size_t{1} << 20)) return dir;
        cwd.resize(cwd.size() * 2);
    }
    std::string rest = dir;
    // Strips leading "./" parts, extra slashes included, so ".//./a" becomes "a". A ".." is left
    // as it is.
    while (rest.rfind("./", 0) == 0)
        rest.erase(0, rest.find_first_not_of('/', 1));
    if (rest == ".") rest.clear();
    std::string base = cwd.data();
    return rest.empty() ? base : withSlash(base) + std::string(rest);
}

bool FileUtils::isRegularFileAtPath(const std::string& path) {
    return isRegularFile(path);
}

bool FileUtils::getContents(const std::string& nameOrPath, std::string& out, size_t maxBytes) const {
    return getContentsAtPath(resolvedPath(nameOrPath), out, maxBytes);
}

bool FileUtils::getContentsAtPath(const std::string& path, std::string& out, size_t maxBytes) {
    if (!isRegularFile(path)) return false;
    // Non-blocking, and checked again once open, in case the name was swapped for a FIFO meanwhile.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return false;
    }
    std::string data;
    // Only a hint taken from the size at opening; the loop below reads until end of file whatever
    // that size was.
    data.reserve(static_cast<size_t>(st.st_size));
    char chunk[16384];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        // A file that grows while being read is held to the same bound.
        if (static_cast<size_t>(n) > maxBytes - data.size()) {
            ok = false;
            break;
        }
        // data never exceeds maxBytes, which keeps the unsigned subtraction in the check above
        // from wrapping.
        data.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    if (!ok) return false;
    // Assigned only after a complete read, so a failed call leaves the caller's out untouched.
    out = std::move(data);
    return true;
}

// A failed read and an empty file both give ""; use getContents to tell them apart.
std::string FileUtils::getDataFromFile(const std::string& nameOrPath) const {
    std::string data;
    getContents(nameOrPath, data);
    return data;
}

bool FileUtils::writeFileAtomically(const std::string& path, std::string_view bytes) {
    return writeFileAtomically(path, std::vector<std::string_view>{bytes});
}

// Writes the pieces in order to a temporary file, syncs it, then renames it over path. Readers see
// either the old content or the new, and syncing before the rename keeps the new name from
// pointing at data not yet stored.
bool FileUtils::writeFileAtomically(const std::string& path, const std::vector<std::string_view>& pieces) {
    auto fail = [&](int error) {
        if (writeFailed_) writeFailed_(path, std::strerror(error));
        return false;
    };
    if (path.empty() || path.back() == '/') return fail(EISDIR);
    size_t slash = path.rfind('/');
    // "save" gives ".", "/save" gives "/" and "/x/save" gives "/x".
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);

    static std::atomic<unsigned> counter{0};
    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        // The temporary file sits beside the target because rename cannot cross file systems. Pid
        // and counter keep processes and threads apart, and O_EXCL refuses a leftover of the same
        // name, in which case the next number is tried. removeStaleTempFiles parses this pattern,
        // so change both together.
        tmp = path + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(++counter);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return fail(errno);
    }
    if (fd < 0) return fail(EEXIST);

    int error = 0;
    bool written = true;
    for (std::string_view piece : pieces)
        written = written && writeAll(fd, piece);
    if (!written || !syncFd(fd)) error = errno;
    // close can report a late write error, so it counts as a failure too, but it does not replace
    // an earlier one.
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(tmp.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(tmp.c_str());
        return fail(error);
    }
    syncDirectory(dir);
    return true;
}

bool FileUtils::removeFile(const std::string& path) {
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

// Removes leftovers of interrupted writeFileAtomically calls and returns how many went. ownName,
// when given, receives the target's name and can spare a file by returning false. The pid is not
// compared with running processes, so this must not overlap a write into dir.
int FileUtils::removeStaleTempFiles(const std::string& dir,
                                    const std::function<bool(std::string_view)>& ownName) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr) return 0;
    auto isDigits = [](std::string_view text) {
        return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    };
    int removed = 0;
    while (const dirent* e = ::readdir(d)) {
        std::string_view name = e->d_name;
        // "<name>.tmp.<pid>.<n>" with a non-empty <name>.
        size_t lastDot = name.rfind('.');
        if (lastDot == std::string_view::npos || !isDigits(name.substr(lastDot + 1))) continue;
        size_t pidDot = name.rfind('.', lastDot - 1);
        // At least five characters must precede the pid's dot: ".tmp" and one of the name. In
        // "save.dat.tmp.123.7" lastDot is 16 and pidDot 12, so ".tmp" starts at 8 and the target's
        // name is "save.dat".
        if (pidDot == std::string_view::npos || pidDot < 5 ||
            !isDigits(name.substr(pidDot + 1, lastDot - pidDot - 1)))
            continue;
        if (name.substr(pidDot - 4, 4) != ".tmp") continue;
        if (ownName && !ownName(name.substr(0, pidDot - 4))) continue;
        std::string path = joinPath(dir, std::string(name));
        if (isRegularFile(path) && ::unlink(path.c_str()) == 0) ++removed;
    }
    ::closedir(d);
    return removed;
}

bool FileUtils::createDirectories(const std::string& dir) {
    if (dir.empty()) return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        // Searching from pos + 1 steps over a leading slash, so "/a/b" creates "/a" and then
        // "/a/b".
        size_t next = dir.find('/', pos + 1);
        partial = dir.substr(0, next);
        pos = next;
        if (partial.empty() || partial == "/") continue;
        if (::mkdir(partial.c_str(), 0777) != 0 && errno != EEXIST) return false;
    }
    struct stat st {};
    // EEXIST is also what mkdir reports when a plain file has the name, so the last word is
    // whether dir really is a directory.
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

} // namespace eng
