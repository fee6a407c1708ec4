/*
 * Runs the OpenAL backend for real, with the library writing its output to a wave file in place of
 * speakers. One test plays a tone through a whole world and then measures the file's two channels;
 * the other drives the backend directly to fill its voices. Unlike the recording backend, this
 * device keeps real time, so the first test has to wait for its sound. waveFile() must be called
 * before a test opens the backend.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "engine/audio/OpenALAudioBackend.h"
#include "tests/audio/AudioTestSupport.h"

using json = nlohmann::json;

namespace {

// What OpenAL Soft's wave-file driver wrote: interleaved float frames.
struct WaveFile {
    // Left at zero, with no frames, when the file could not be read as a wave file.
    int channels = 0, rate = 0;
    std::vector<float> frames;
    // Picks one channel out of the interleaved samples: for stereo, channel 1 is samples 1, 3, 5
    // and so on. The channel count must be above zero when there are frames, or the index would
    // never advance; the test asserts it first.
    std::vector<float> channel(int c) const {
        std::vector<float> out;
        for (size_t i = static_cast<size_t>(c); i < frames.size(); i += static_cast<size_t>(channels)) out.push_back(frames[i]);
        return out;
    }
};

// Finds the chunks by their tags, so other chunks may stand between them. A file that is too short
// or lacks a tag gives an empty result, which the caller has to check.
WaveFile readWave(const std::string& path) {
    std::string d = lw::test::readFile(path);
    WaveFile w;
    // Low byte first. The casts keep a byte of 0x80 or more from turning negative where char is
    // signed: 0x44 0xAC gives 44100.
    auto u16 = [&](size_t at) { return static_cast<int>(static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8); };
    auto u32 = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, d.data() + at, 4);
        return v;
    };
    size_t fmt = d.find("fmt ");
    size_t data = d.find("data");
    if (d.size() < 44 || fmt == std::string::npos || data == std::string::npos) return w;
    // Offsets count from the "fmt " tag: 4 bytes of tag, 4 of size and 2 of format code come
    // before the channel count.
    w.channels = u16(fmt + 10);
    w.rate = static_cast<int>(u32(fmt + 12));
    int bits = u16(fmt + 22);
    // The smaller of the size in the header and the bytes really there, so a header that claims
    // too much cannot lead the loops past the end.
    size_t n = std::min<size_t>(u32(data + 4), d.size() - data - 8);
    const char* p = d.data() + data + 8;
    // The sample width decides which of the two loops runs; another width leaves the frames empty.
    // An incomplete last sample is dropped.
    for (size_t i = 0; i + 4 <= n && bits == 32; i += 4) {
        float f;
        std::memcpy(&f, p + i, 4);
        w.frames.push_back(f);
    }
    for (size_t i = 0; i + 2 <= n && bits == 16; i += 2) {
        int16_t s;
        std::memcpy(&s, p + i, 2);
        w.frames.push_back(static_cast<float>(s) / 32768.f);
    }
    return w;
}

float rms(const std::vector<float>& x) {
    double s = 0;
    for (float v : x) s += static_cast<double>(v) * v;
    return x.empty() ? 0.f : static_cast<float>(std::sqrt(s / static_cast<double>(x.size())));
}

// Half the zero crossings per second of the stretch that is not silent.
float pitch(const std::vector<float>& x, int rate) {
    // A sine crosses zero twice a cycle: 440 Hz for 0.5 s makes about 440 crossings, and 440 / 2 /
    // 0.5 gives 440 again. Trimming the quiet ends keeps silence from lowering the result; with no
    // sound at all it is 0.
    size_t first = 0, last = 0;
    for (size_t i = 0; i < x.size(); ++i)
        if (std::fabs(x[i]) > 1e-3f) {
            if (!first) first = i;
            last = i;
        }
    int crossings = 0;
    for (size_t i = first + 1; i <= last; ++i) crossings += (x[i - 1] < 0.f) != (x[i] < 0.f);
    return last > first ? static_cast<float>(crossings) / 2.f / (static_cast<float>(last - first) / static_cast<float>(rate)) : 0.f;
}

// OpenAL Soft reads its configuration once per process, so every test here shares one
// configuration that sends the device's output to one file.
const std::string& waveFile() {
    static lw::test::TempDir dir;
    static const std::string wav = [] {
        std::string conf = dir.file("alsoft.conf");
        lw::test::writeFile(conf, "[general]\ndrivers=wave\n[wave]\nfile=" + dir.file("out.wav") + "\n");
        // Has to be set before the first device is opened, as later changes would not be read.
        setenv("ALSOFT_CONF", conf.c_str(), 1);
        return dir.file("out.wav");
    }();
    return wav;
}

std::shared_ptr<lw::AudioClip> tone(float hz, float seconds) {
    std::vector<float> s(static_cast<size_t>(22050.f * seconds));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(2.f * 3.14159265f * hz * static_cast<float>(i) / 22050.f);
    return std::make_shared<lw::AudioClip>("Tone", 22050, std::move(s));
}

}  // namespace

// The real device path, heard through the library's wave-file driver: a positioned source to
// the listener's right comes out of the right channel, at the clip's pitch.
TEST(OpenALBackend, APositionedSourceIsRenderedToTheRightChannel) {
    const std::string& wav = waveFile();
    {
        // The inner block ends the life of the world and the backend it was given before the file
        // is read below.
        std::string why;
        auto backend = lw::OpenALAudioBackend::open(why);
        ASSERT_NE(backend, nullptr) << why;
        lw::test::TestWorld w;
        auto* audio = &w->addService(std::make_unique<lw::AudioService>(w.world(), std::move(backend)));
        // No recorder means that the service uses the backend passed in and not the recording one.
        EXPECT_EQ(audio->recorder(), nullptr);
        w->content().addAsset<lw::AudioClip>("Tone", tone(440.f, 0.5f));
        w.addScene("Test", json::parse(R"([{"name": "Eye", "tag": "MainCamera"},
            {"name": "Right", "position": [3, 0, 0], "components": [
                {"type": "AudioSource", "clip": "Tone", "spatialBlend": 1, "minDistance": 3}]}])"));
        w.compile();
        w->loadFirstScene(0);
        auto* src = w->findActive("Right")->getComponent<lw::AudioSource>();
        src->play();
        w.step();
        EXPECT_TRUE(src->isPlaying());
        // Stepping the world does not hurry the device, so real time must pass: 0.8 s for a 0.5 s
        // clip. The step after it lets the service take note of the end.
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        w.step();
        EXPECT_FALSE(src->isPlaying()) << "the device reports the half-second clip as done";
    }
    WaveFile out = readWave(wav);
    ASSERT_EQ(out.channels, 2);
    ASSERT_GT(out.frames.size(), 0u);
    std::vector<float> left = out.channel(0), right = out.channel(1);
    EXPECT_GT(rms(right), 0.1f);
    // At least 20 dB quieter than the right channel.
    EXPECT_LT(rms(left), rms(right) * 0.1f);
    // Measured at the file's own rate, which need not be the clip's 22050.
    EXPECT_NEAR(pitch(right, out.rate), 440.f, 5.f);
}

TEST(OpenALBackend, AFullMixerGivesWayToNewVoicesButKeepsLoops) {
    // Called for its effect alone: it points the library at the wave-file driver.
    waveFile();
    std::string why;
    auto b = lw::OpenALAudioBackend::open(why);
    ASSERT_NE(b, nullptr) << why;
    // Three seconds is long enough that no voice should end by itself during the test; those that
    // vanish were pushed out.
    auto clip = tone(220.f, 3.f);
    lw::VoiceRequest loop;
    loop.clip = clip.get();
    loop.loop = true;
    lw::AudioBackend::VoiceId looping = b->start(loop);
    lw::VoiceRequest once;
    once.clip = clip.get();
    std::vector<lw::AudioBackend::VoiceId> ids;
    // With the loop that makes seven requests more than there are voices, so the seven oldest
    // one-shots have to go.
    for (size_t i = 0; i < lw::OpenALAudioBackend::kMaxVoices + 6; ++i) ids.push_back(b->start(once));
    // An id of 0 would mean that the start was refused; a full mixer still accepts new sounds.
    for (auto id : ids) EXPECT_NE(id, 0u);
    EXPECT_EQ(b->voiceCount(), lw::OpenALAudioBackend::kMaxVoices);
    EXPECT_TRUE(b->playing(looping)) << "a looping voice is never the one that gives way";
    EXPECT_FALSE(b->playing(ids.front())) << "the oldest one-shot did";
    EXPECT_TRUE(b->playing(ids.back()));
    b->stop(looping);
    EXPECT_FALSE(b->playing(looping));
    EXPECT_EQ(b->voiceCount(), lw::OpenALAudioBackend::kMaxVoices - 1);
}
