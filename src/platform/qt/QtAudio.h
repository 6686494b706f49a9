#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QSoundEffect;

namespace quarnix::platform::qt {

// The game's two one-shot sounds, made by our own code: a short wooden knock for a placed piece and
// a falling swish for a removed one. 16-bit mono PCM at 22 050 Hz.
std::vector<std::int16_t> synthesizeSound(std::string_view sound);
// The samples as a complete WAV file.
std::vector<char> wavFile(const std::vector<std::int16_t>& samples);

// One-shot sounds on Qt Multimedia. The controllers' volumes are on the scale of the engine they
// were written for, where 4 is the loudest a sound is ever played; they are mapped onto 0…1. A
// machine without a sound device stays silent: nothing waits for a sound to play.
class QtAudio final : public QObject, public Audio {
    Q_OBJECT
  public:
    // `folder` receives the generated WAV files.
    QtAudio(QString folder, bool enabled, QObject* parent = nullptr);
    ~QtAudio() override;

    void playOneShot(std::string_view sound, float volume) override;

    static float deviceVolume(float volume);
    // Every request the game made, whether a device played it or not.
    int requests() const { return requests_; }
    std::string lastSound() const { return last_; }
    bool hasDevice() const { return hasDevice_; }

  private:
    QSoundEffect* effect(const std::string& sound);

    QString folder_;
    bool enabled_;
    bool probed_ = false;
    bool hasDevice_ = false;
    int requests_ = 0;
    std::string last_;
    std::map<std::string, QSoundEffect*> effects_;
};

} // namespace quarnix::platform::qt
