// Test fixture for the file layer: a fresh private data folder as the writable path, and the log kept quiet.
#pragma once

#include "TempDir.h"

#include "Log.h"

#include <gtest/gtest.h>

#include <string>

namespace fctest {

class DataDirTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir.useAsWritable();
        eng::Log::setSink([](const std::string&) {});
    }
    void TearDown() override { eng::Log::setSink({}); }
    TempDir dir;
};

} // namespace fctest
