// The game's design size, data folder name and asset root, as test driver options.
#pragma once

#include "TestDriver.h"

constexpr float kAppDesignWidth = 640, kAppDesignHeight = 1136;

inline eng::TestDriver::Options appTestOptions() {
    eng::TestDriver::Options options;
    options.designSize = eng::Size(kAppDesignWidth, kAppDesignHeight);
    options.resourceRoot = FC_TEST_ASSET_ROOT;
    options.dataFolderName = "freecell";
    options.tempDirPrefix = "freecell-test";
    return options;
}
