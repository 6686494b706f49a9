#include "platform/Platform.h"
#include "storage/SessionData.h"
#include "storage/SettingsFile.h"

// The shared settings' own file operations: they reach the device's data folder and its error log,
// so they live with the controllers that call them, not in storage, which knows no device.
namespace quarnix {

void SessionData::ReadData() {
    SettingsReadOutcome outcome = readSettingsFile(platform::engine().device().dataFolder());
    if (!outcome.reason.empty()) platform::engine().errorLog().error("settings file: " + outcome.reason);
}

void SessionData::SaveData() {
    if (auto error = writeSettingsFile(platform::engine().device().dataFolder()))
        platform::engine().errorLog().error("settings file not saved: " + error->message);
}

} // namespace quarnix
