/*
 * Gives the storage tests a folder of their own, helpers that fill it, and a snapshot of the
 * settings that can be compared and printed. The settings live in static SessionData fields, so
 * they are reset before and after each test to keep one test's values out of the next. A test
 * typically puts a file at settingsFile(), lets the code under test fill SessionData, and compares
 * StoredSettings::now() with what it expects.
 */
#pragma once

#include "InteropProgram.h"

#include "storage/SessionData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

namespace quarnix::testing {

// A fresh data folder and the settings as the application starts.
class StorageFixture : public ::testing::Test {
  public:
    void SetUp() override {
        SessionData::resetToDefaults();
        // The process id keeps test programs that run at the same time apart, and the test name
        // separates the tests within one.
        folder = std::filesystem::temp_directory_path() /
                 ("quarnix-storage-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed may have left a folder under the same name, if its process id is
        // used again.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        std::filesystem::remove_all(folder);
        SessionData::resetToDefaults();
    }

    std::filesystem::path settingsFile() const { return folder / "data.dat"; }
    // The unnamed stream is closed at the end of its statement, so the file is complete when this
    // returns. Binary mode keeps the bytes from being translated.
    void put(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) const {
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Tests that loop over fixtures copy to the same place again. A settings file that loaded is
    // still there, and without the overwrite option copy_file would throw.
    void copyFixture(const std::string& name, const std::filesystem::path& to) const {
        std::filesystem::copy_file(fixturesDir() / (name + ".dat"), to,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // Files left in the folder besides the given one (a temporary file that was not cleaned up).
    std::vector<std::string> strayFiles(const std::string& besides) const {
        // Looks at the folder's top level, and a folder in it counts as stray too. The order of
        // the names is unspecified.
        std::vector<std::string> stray;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            if (entry.path().filename() != besides) stray.push_back(entry.path().filename().string());
        return stray;
    }

    std::filesystem::path folder;
};

// Converting char to an unsigned byte keeps the bits, so 0xFF comes out as 255 even where char is
// signed.
inline std::vector<std::uint8_t> bytesOf(const std::filesystem::path& file) {
    std::string text = readText(file);
    return {text.begin(), text.end()};
}

// Every setting the settings file keeps, and FirstStart, as one comparable value.
struct StoredSettings {
    bool ConnectedToGoogle, FairPlay, MultiSteal, CrackMills, Jump, Soundeffecs, UseAnalytics, Undo,
        MorabarabaMultiSteal, FirstStart;
    int LanguageNumber, Field, SaveDifficulty, LastgameLost, LastGameWon;
    std::string PlayerName, OnlinePlayerName, AI1Name, AI2Name, ShowVersionHintForVersion;

    static StoredSettings now() {
        using S = SessionData;
        // These values fill the members by position, so their order must follow the declarations
        // above. Two swapped bools would still compile and give a wrong snapshot.
        return {S::ConnectedToGoogle,
                S::FairPlay,
                S::MultiSteal,
                S::CrackMills,
                S::Jump,
                S::Soundeffecs,
                S::UseAnalytics,
                S::Undo,
                S::MorabarabaMultiSteal,
                S::FirstStart,
                S::LanguageNumber,
                S::Field,
                S::SaveDifficulty,
                S::LastgameLost,
                S::LastGameWon,
                S::PlayerName,
                S::OnlinePlayerName,
                S::AI1Name,
                S::AI2Name,
                S::ShowVersionHintForVersion};
    }
    auto tie() const {
        // The tuple holds references, so it must not outlive the object. A member left out here
        // would be ignored by the comparison.
        return std::tie(ConnectedToGoogle, FairPlay, MultiSteal, CrackMills, Jump, Soundeffecs, UseAnalytics,
                        Undo, MorabarabaMultiSteal, FirstStart, LanguageNumber, Field, SaveDifficulty,
                        LastgameLost, LastGameWon, PlayerName, OnlinePlayerName, AI1Name, AI2Name,
                        ShowVersionHintForVersion);
    }
    bool operator==(const StoredSettings& other) const { return tie() == other.tie(); }
};

inline std::ostream& operator<<(std::ostream& out, const StoredSettings& s) {
    // Some labels differ from the member names: Level is SaveDifficulty and Hint is
    // ShowVersionHintForVersion.
    return out << "{Google " << s.ConnectedToGoogle << " FairPlay " << s.FairPlay << " MultiSteal "
               << s.MultiSteal << " CrackMills " << s.CrackMills << " Jump " << s.Jump << " Sound "
               << s.Soundeffecs << " Analytics " << s.UseAnalytics << " Undo " << s.Undo << " Morabaraba "
               << s.MorabarabaMultiSteal << " FirstStart " << s.FirstStart << " Language " << s.LanguageNumber
               << " Field " << s.Field << " Level " << s.SaveDifficulty << " Lost " << s.LastgameLost
               << " Won " << s.LastGameWon << " Names '" << s.PlayerName << "' '" << s.OnlinePlayerName
               << "' '" << s.AI1Name << "' '" << s.AI2Name << "' Hint '" << s.ShowVersionHintForVersion
               << "'}";
}

} // namespace quarnix::testing
