// The shared settings read and write their file in the device's data folder and log what failed.
#include "platform/headless/HeadlessPlatform.h"
#include "storage/StorageFixture.h"

namespace quarnix::testing {
namespace {

class SettingsFile : public StorageFixture {};

TEST_F(SettingsFile, ReadDataAndSaveDataUseTheDataFolderAndLogWhatFailed) {
    platform::headless::HeadlessPlatform engine(folder.string());
    platform::install(&engine);
    SessionData::AI1Name = "Hal";
    SessionData::SaveData();
    SessionData::resetToDefaults();
    SessionData::ReadData();
    EXPECT_EQ(SessionData::AI1Name, "Hal");
    EXPECT_TRUE(engine.errorLines.empty());

    put(settingsFile(), {0, 1, 2});
    SessionData::ReadData();
    EXPECT_TRUE(SessionData::FirstStart);
    ASSERT_EQ(engine.errorLines.size(), 1u);
    engine.setDataFolder((folder / "missing").string());
    SessionData::SaveData();
    EXPECT_EQ(engine.errorLines.size(), 2u) << "a failed write is logged";
    platform::install(nullptr);
}

} // namespace
} // namespace quarnix::testing
