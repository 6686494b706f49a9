/*
 * Computes two short sounds from sine tones and filtered noise, saves them as WAV files and plays
 * them through QSoundEffect. A request goes from playOneShot() to effect(), which on first use of
 * a name synthesizes the samples, wraps them with wavFile() and writes the file. The result is
 * kept in effects_, so later requests for that name only set the volume and play. Nothing is
 * generated when sound is disabled or no output device was found.
 */
#include "platform/qt/QtAudio.h"

#include "storage/PrivateFile.h"

#include <QAudioDevice>
#include <QDir>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quarnix::platform::qt {

namespace {
// Used both for the synthesis and for the WAV header. If the two differed, pitch and length would
// be wrong.
constexpr int SampleRate = 22050;

// Clamps first, so a sum of tones that overshoots cannot wrap around in 16 bits: 0.5 gives 16000,
// 1.7 gives 32000.
std::int16_t toSample(double v) {
    return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32000.0));
}

// A fixed-seed noise source, so that the files are the same on every start.
struct Noise {
    // Must not be zero: shifts and exclusive-ors of zero give zero for ever.
    std::uint32_t state = 0x2545F491u;
    double next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Maps the 32-bit state to the range from -1 up to just below 1; a state of 2147483648
        // gives 0.
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

std::vector<std::int16_t> knock() {
    // A damped low tone with a click of noise at its start, like a piece set down on wood.
    const int n = SampleRate * 12 / 100;
    // 22050 * 12 / 100 is 2646 samples, or 0.12 seconds.
    std::vector<std::int16_t> out(static_cast<std::size_t>(n));
    Noise noise;
    double lowpass = 0;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const double tone =
            std::sin(2 * std::numbers::pi * 190 * t) * 0.7 + std::sin(2 * std::numbers::pi * 410 * t) * 0.25;
        // A one-pole low-pass filter: each step goes 35% of the way to the new noise value, which
        // softens the hiss.
        lowpass += (noise.next() - lowpass) * 0.35;
        // The click fades to about a third in 1/180 s, the tone below only in 1/38 s, so the noise
        // is heard just at the start.
        const double click = lowpass * std::exp(-t * 180.0) * 0.9;
        out[static_cast<std::size_t>(i)] = toSample((tone * std::exp(-t * 38.0) + click) * 0.8);
    }
    return out;
}

std::vector<std::int16_t> swish() {
    // Noise that darkens as it fades, over a tone that falls from 620 Hz to 180 Hz.
    const int n = SampleRate * 32 / 100;
    std::vector<std::int16_t> out(static_cast<std::size_t>(n));
    Noise noise;
    double lowpass = 0;
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        const double f = static_cast<double>(i) / n;
        const double t = static_cast<double>(i) / SampleRate;
        // Falls by equal ratios, as the ear hears pitch: halfway it is about 334 Hz, not 400.
        const double pitch = 620.0 * std::pow(180.0 / 620.0, f);
        // The phase is summed step by step because the pitch changes. Using sin(2 * pi * pitch *
        // t) would bend the glide.
        phase += 2 * std::numbers::pi * pitch / SampleRate;
        lowpass += (noise.next() - lowpass) * (0.5 - 0.4 * f);
        // Rises over the first 1/60 s, so the sound does not begin with a click, and falls to
        // nearly zero at the end.
        const double envelope = std::min(1.0, t * 60.0) * (1.0 - f) * (1.0 - f);
        out[static_cast<std::size_t>(i)] = toSample((std::sin(phase) * 0.45 + lowpass * 0.5) * envelope);
    }
    return out;
}

// WAV numbers are little-endian. Shifting writes them that way on any machine.
void put32(std::vector<char>& out, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}
void put16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
} // namespace

// An unknown name gives no samples, which effect() treats as a sound that cannot be played.
std::vector<std::int16_t> synthesizeSound(std::string_view sound) {
    if (sound == "Place") return knock();
    if (sound == "Steal") return swish();
    return {};
}

std::vector<char> wavFile(const std::vector<std::int16_t>& samples) {
    std::vector<char> out;
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The size that follows this field: 36 bytes of remaining header plus the data. The knock has
    // 5292 data bytes, so this is 5328 and the whole file 5336.
    put32(out, 36 + bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, 1); // mono
    put32(out, SampleRate);
    // Bytes per second, then bytes per sample frame, then bits per sample. All three follow from
    // 16-bit mono and must change with it.
    put32(out, SampleRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, bytes);
    for (std::int16_t s : samples) put16(out, static_cast<std::uint16_t>(s));
    return out;
}

QtAudio::QtAudio(QString folder, bool enabled, QObject* parent)
    : QObject(parent), folder_(std::move(folder)), enabled_(enabled) {}

// The effects are children of this object, so QObject deletes them; the map only borrows them.
QtAudio::~QtAudio() = default;

float QtAudio::deviceVolume(float volume) {
    if (!(volume > 0)) return 0.0f; // also NaN
    return std::min(volume / 4.0f, 1.0f);
}

// Null means that the sound is unknown or its file could not be written.
QSoundEffect* QtAudio::effect(const std::string& sound) {
    if (auto it = effects_.find(sound); it != effects_.end()) return it->second;
    QSoundEffect* made = nullptr;
    const auto samples = synthesizeSound(sound);
    if (!samples.empty() && !makePrivateFolder(folder_.toStdString())) {
        const QString path = QDir(folder_).filePath(QString::fromStdString(sound) + ".wav");
        const auto bytes = wavFile(samples);
        // Written as every file of the data folder is: a link planted in its place is replaced.
        if (!writePrivateFile(path.toStdString(),
                              std::span<const std::uint8_t>(
                                  reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))) {
            made = new QSoundEffect(this);
            made->setSource(QUrl::fromLocalFile(path));
        }
    }
    // A failure is stored as null too, so it is not tried again on every request.
    effects_[sound] = made;
    return made;
}

void QtAudio::playOneShot(std::string_view sound, float volume) {
    // Counted before any early return, so requests() and lastSound() also cover silent runs.
    ++requests_;
    last_ = std::string(sound);
    if (!enabled_) return;
    // Looked up on the first enabled request and then kept, so the device list is not queried for
    // each sound.
    if (!probed_) {
        probed_ = true;
        hasDevice_ = !QMediaDevices::audioOutputs().isEmpty();
    }
    if (!hasDevice_) return;
    if (QSoundEffect* e = effect(last_)) {
        e->setVolume(deviceVolume(volume));
        e->play();
    }
}

} // namespace quarnix::platform::qt
