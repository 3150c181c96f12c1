// Where the desktop program finds its assets: beside the installed program, else in the source tree.
#pragma once

#include <string>

// The folder that holds the asset search paths: `<folder of the executable>/<installedRelative>` when
// it has the assets, otherwise `sourceRoot` (a build run from its build tree). Empty when neither has.
std::string findAssetRoot(const std::string& installedRelative, const std::string& sourceRoot);

// The folder the running executable is in (from /proc/self/exe), or empty.
std::string executableFolder();
