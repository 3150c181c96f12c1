// Finds the assets from the executable's own place, so an installed tree can be moved.
#include "AssetRoot.h"

#include <filesystem>
#include <system_error>

namespace {
// A root holds the game's search path folder with its sprite sheet.
bool holdsAssets(const std::filesystem::path& root) {
    std::error_code ec;
    return std::filesystem::is_regular_file(root / "freecell" / "sprite.pv.plist", ec);
}
} // namespace

std::string executableFolder() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || exe.empty()) return {};
    return exe.parent_path().string();
}

std::string findAssetRoot(const std::string& installedRelative, const std::string& sourceRoot) {
    const std::string folder = executableFolder();
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::path installed =
            std::filesystem::weakly_canonical(std::filesystem::path(folder) / installedRelative, ec);
        if (!ec && holdsAssets(installed)) return installed.string();
    }
    if (!sourceRoot.empty() && holdsAssets(sourceRoot)) return sourceRoot;
    return {};
}
