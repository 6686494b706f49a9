#pragma once

#include "game/BoardControl.h"
#include "platform/headless/HeadlessPlatform.h"
#include "rules/Random.h"
#include "screens/Screens.h"
#include "storage/SessionData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace quarnix::testing {

// The application's screens on the headless platform, as on a device started for the first time: the
// settings at their start values and an empty data folder of this test's own.
class HeadlessSession : public ::testing::Test {
  public:
    void SetUp() override {
        SessionData::resetToDefaults();
        RandomSeeds::reset(1);
        // The game saves at every turn, with a flush to disk; whole games on a disk folder would
        // spend their time waiting for the disk, so the tests keep their data in memory if they can.
        const std::filesystem::path memory = "/dev/shm";
        const auto base =
            std::filesystem::is_directory(memory) ? memory : std::filesystem::temp_directory_path();
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        for (char& c : name)
            if (c == '/') c = '_';
        data = base / ("quarnix-test-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(data);
        std::filesystem::create_directories(data);
        platform.setDataFolder(data.string());
        platform::install(&platform);
        platform.setScreenFactory(createScreen);
    }

    void TearDown() override {
        platform.unloadScreen();
        platform::install(nullptr);
        std::filesystem::remove_all(data);
    }

    platform::headless::HeadlessPlatform platform;
    std::filesystem::path data;
};

} // namespace quarnix::testing
