/*
 * Drives audio sources and the audio service with a backend that records starts instead of
 * sounding them. A typical test loads a scene of channel objects, calls a source, steps the world
 * and reads the recorder. The recorder gives two views: records() lists starts in order and keeps
 * those that have ended, while voiceCount, playing and mixOf tell about the voices sounding now.
 * The expected times follow from the clip lengths, Short 0.5 s, Long 2 s and Tick 0.1 s, and from
 * frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include "engine/core/ContentError.h"
#include "tests/audio/AudioTestSupport.h"

using json = nlohmann::json;
using lw::AudioSource;
using lw::test::AudioWorld;

namespace {

json channel(const std::string& name, json fields = json::object()) {
    // fields is a copy, so the caller's json is left as it was. It has to be an object (or null),
    // since a key is written into it.
    fields["type"] = "AudioSource";
    return {{"name", name}, {"components", json::array({fields})}};
}

}  // namespace

// With the first shot at 0 s and the second at 0.2 s, they end at 0.5 s and 0.7 s. The checks fall
// at about 0.22 s (both sound), 0.57 s (one) and 0.77 s (none).
TEST(AudioSource, OneShotsOverlapAndTheSourcePlaysUntilTheLastEnds) {
    AudioWorld a;
    a.load(json::array({channel("Gun")}));
    AudioSource* s = a.source("Gun");
    s->playOneShot(a.clip("Short"));
    a.w.stepSeconds(0.2);
    s->playOneShot(a.clip("Short"), 0.5f);
    a.w.step();
    EXPECT_EQ(a.rec().records().size(), 2u);
    EXPECT_EQ(a.rec().voiceCount(), 2u) << "the second shot must not cut the first off";
    EXPECT_FLOAT_EQ(a.rec().records()[1].volume, 0.5f);
    a.w.stepSeconds(0.35);  // the first has ended, the second has not
    EXPECT_EQ(a.rec().voiceCount(), 1u);
    EXPECT_TRUE(s->isPlaying());
    a.w.stepSeconds(0.2);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(a.rec().records()[0].sourcePath, "Gun");
    EXPECT_EQ(a.rec().records()[0].clip, "Short");
}

TEST(AudioSource, PlayRestartsItsOwnClipWithoutTouchingOneShots) {
    AudioWorld a;
    a.load(json::array({channel("Reload", {{"clip", "Short"}})}));
    AudioSource* s = a.source("Reload");
    s->playOneShot(a.clip("Long"));
    s->play();
    a.w.stepSeconds(0.3);
    // The first start would have ended at 0.5 s; restarted at 0.3 s the clip lasts until 0.8 s.
    // The checks below fall on either side of that, at about 0.72 s and 0.87 s.
    s->play();  // from the beginning again: sounds for a full length from here
    a.w.step();
    EXPECT_EQ(a.rec().voiceCount(), 2u) << "one restarted clip plus the one-shot";
    // The restart is the latest start, so back() is its record and stays so, as nothing else is
    // started in this test.
    double restartedAt = a.rec().records().back().realTime;
    a.w.stepSeconds(0.4);
    EXPECT_TRUE(a.rec().playing(a.rec().records().back().voice));
    a.w.stepSeconds(0.15);
    EXPECT_FALSE(a.rec().playing(a.rec().records().back().voice));
    EXPECT_GE(a->time().realTime() - restartedAt, 0.5 - 1e-6);
    EXPECT_TRUE(s->isPlaying()) << "the long one-shot still sounds";
}

TEST(AudioSource, DelayedPlayCountsAsPlayingAndStartsAfterItsDelay) {
    AudioWorld a;
    a.load(json::array({channel("Zombies", {{"clip", "Short"}})}));
    AudioSource* s = a.source("Zombies");
    double asked = a->time().time();
    s->playDelayed(1.f);
    EXPECT_TRUE(s->isPlaying()) << "callers that wait for silence must not schedule it again";
    a.w.stepSeconds(0.9);
    EXPECT_TRUE(a.rec().records().empty());
    a.w.stepSeconds(0.2);
    ASSERT_EQ(a.rec().records().size(), 1u);
    // A delayed start can only happen on a frame, so it may come up to one frame of 1/60 s after
    // the second asked for.
    EXPECT_NEAR(a.rec().records()[0].gameTime - asked, 1.0, 1.0 / 60 + 1e-6);
    a.w.stepSeconds(0.6);
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, AtTimeScaleZeroDelaysWaitButSoundsRunOut) {
    AudioWorld a;
    a.load(json::array({channel("Music", {{"clip", "Short"}}), channel("Ui")}));
    a->time().setTimeScale(0.f);
    // One frame runs at scale zero first, so the delay is asked for when the game clock already
    // stands still.
    a.w.step();
    a.source("Music")->playDelayed(1.f);
    a.source("Ui")->playOneShot(a.clip("Short"));
    a.w.step(120);  // two seconds of real time, none of game time
    EXPECT_TRUE(a.source("Music")->isPlaying());
    EXPECT_FALSE(a.source("Ui")->isPlaying()) << "a sound plays out at the device's pace, whatever the time scale";
    // The only record is the Ui shot; Music counts as playing although it has not started.
    EXPECT_EQ(a.rec().records().size(), 1u);
    a->time().setTimeScale(1.f);
    // The whole second of delay is still to run, and 0.05 s more leaves three frames to spare.
    a.w.stepSeconds(1.05);
    EXPECT_EQ(a.rec().records().size(), 2u);
    EXPECT_EQ(a.rec().records().back().sourcePath, "Music");
}

TEST(AudioSource, StopEndsEverythingOnTheSourceOnly) {
    AudioWorld a;
    a.load(json::array({channel("A", {{"clip", "Long"}, {"loop", true}}), channel("B")}));
    AudioSource* s = a.source("A");
    s->play();
    s->playOneShot(a.clip("Long"));
    a.source("B")->playOneShot(a.clip("Long"));
    // Three seconds outlast the 2 s one-shot, so only the loop can keep the source playing.
    a.w.stepSeconds(3.0);
    EXPECT_TRUE(s->isPlaying()) << "a looping clip goes on past its length";
    s->playDelayed(0.5f);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    a.w.stepSeconds(1.0);
    EXPECT_FALSE(s->isPlaying()) << "a stopped delayed start never comes";
    // The three are the loop, the one-shot on A and the one on B. Going round the loop adds no
    // record, and the cancelled delayed start left none.
    EXPECT_EQ(a.rec().records().size(), 3u);
    s->playOneShot(a.clip("Long"));
    // Stopped with no step in between, so a one-shot has to end at once, even in the frame it
    // began.
    s->stop();
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioSource, InactiveSourcesAreSilent) {
    AudioWorld a;
    a.load(json::array({channel("Amb", {{"clip", "Long"}, {"playOnAwake", true}})}));
    AudioSource* s = a.source("Amb");
    EXPECT_TRUE(s->isPlaying()) << "playOnAwake starts the clip with the scene";
    s->object().setActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->play();
    s->playOneShot(a.clip("Short"));
    EXPECT_FALSE(s->isPlaying());
    s->object().setActive(true);
    EXPECT_TRUE(s->isPlaying()) << "and again when it becomes active";
    // One start came with the scene and one with the reactivation; the two calls made while
    // inactive left no record and were not kept for later.
    EXPECT_EQ(a.rec().records().size(), 2u);
}

TEST(AudioSource, ClipAtPointIsATemporaryPositionedSource) {
    AudioWorld a;
    a.load(json::array());
    lw::SceneObject* o = a.audio->playClipAtPoint(a.clip("Short"), {3, 0, 4}, 0.7f);
    ASSERT_NE(o, nullptr);
    // The object is removed during a later step, after which the raw pointer must not be used. The
    // Ref turns false instead, so it can be tested.
    lw::Ref<lw::SceneObject> ref = o;
    // The start is recorded within the call itself, before a step is taken.
    ASSERT_EQ(a.rec().records().size(), 1u);
    EXPECT_EQ(a.rec().records()[0].position, (lw::Vec3{3, 0, 4}));
    EXPECT_FLOAT_EQ(a.rec().records()[0].volume, 0.7f);
    a.w.stepSeconds(0.4);
    EXPECT_TRUE(ref);
    a.w.stepSeconds(0.2);
    EXPECT_FALSE(ref) << "removed once its clip has ended";
    EXPECT_EQ(a.audio->playClipAtPoint(nullptr, {}, 1.f), nullptr);
}

TEST(AudioSource, PositionedSourcesFollowTheirObjectAndTheListenerFollowsTheCamera) {
    AudioWorld a;
    // The MainCamera tag is enough to make Eye the listener; it has no components here.
    a.load(json::array({{{"name", "Eye"}, {"tag", "MainCamera"}},
                        channel("Zombie", {{"clip", "Long"}, {"loop", true}, {"spatialBlend", 1.0},
                                           {"minDistance", 2.0}, {"maxDistance", 40.0}}),
                        channel("Radio", {{"clip", "Long"}, {"loop", true}, {"volume", 0.5}})}));
    lw::SceneObject* eye = a->findActive("Eye");
    AudioSource* z = a.source("Zombie");
    z->object().transform().setPosition({0, 0, 4});
    z->play();
    a.source("Radio")->play();
    a.w.step();
    // The index follows the order of the play() calls, 0 for Zombie and 1 for Radio. The mix is
    // looked up at each call, so a check sees the state after the latest step.
    auto voice = [&](int i) { return a.rec().mixOf(a.rec().records()[static_cast<size_t>(i)].voice); };
    ASSERT_NE(voice(0), nullptr);
    EXPECT_NEAR(voice(0)->offset.z, 4.f, 1e-4);
    // Gain falls as min distance over distance: 2 / 4 = 0.5.
    EXPECT_NEAR(voice(0)->gain, 0.5f, 1e-4) << "min distance 2 at distance 4";

    z->object().transform().setPosition({100, 0, 0});
    // The listener still stands at the origin. Turned by 90 degrees, its forward axis is world +x,
    // so a source at x = 100 has a listener offset of z = 100 and x = 0.
    eye->transform().setRotation(lw::Quat::euler(0, 90, 0));  // now facing +x
    a.w.step();
    EXPECT_NEAR(voice(0)->offset.z, 100.f, 1e-3) << "in front of the turned listener";
    EXPECT_NEAR(voice(0)->offset.x, 0.f, 1e-3);
    EXPECT_NEAR(voice(0)->gain, 2.f / 40.f, 1e-4) << "no further fading beyond max distance";

    eye->transform().setPosition({100, 0, 0});
    a.w.step();
    // Listener and source are now in the same place. Distances under the min distance count as the
    // min distance, so the gain is full and nothing is divided by zero.
    EXPECT_NEAR(voice(0)->gain, 1.f, 1e-4);
    // A flat source sounds the same from anywhere.
    EXPECT_EQ(voice(1)->offset, (lw::Vec3{}));
    // Radio sets no spatialBlend, so just its volume of 0.5 is left in the gain.
    EXPECT_FLOAT_EQ(voice(1)->gain, 0.5f);
    EXPECT_EQ(a.audio->listenerPosition(), (lw::Vec3{100, 0, 0}));
}

TEST(AudioSource, ContentNamesClipsAndAnUnknownOneIsAnError) {
    AudioWorld a;
    // The steps of load() are done by hand here, since the error has to come out of compile(),
    // before a scene is loaded.
    a.w.addScene("Test", json::parse(R"([{"name": "Level", "children": [
        {"name": "Speaker", "components": [{"type": "AudioSource", "clip": "Shrot"}]}]}])"));
    try {
        a.w.compile();
        FAIL() << "an unknown clip must stop the content";
    } catch (const lw::ContentError& e) {
        EXPECT_EQ(e.objectPath(), "Level/Speaker");
        EXPECT_EQ(e.field(), "AudioSource.clip");
        EXPECT_NE(e.reason().find("no sound clip named 'Shrot'"), std::string::npos) << e.what();
    }
}

TEST(AudioSource, FieldsComeFromContent) {
    AudioWorld a;
    a.load(json::array({channel("S", {{"clip", "Tick"}, {"volume", 0.25}, {"loop", true}, {"spatialBlend", 0.5},
                                      {"minDistance", 3.0}, {"maxDistance", 9.0}})}));
    AudioSource* s = a.source("S");
    // Compares pointers: the name in the content has to resolve to the very asset that is
    // registered, not to a copy.
    EXPECT_EQ(s->clip, a.clip("Tick"));
    EXPECT_FLOAT_EQ(s->volume, 0.25f);
    EXPECT_TRUE(s->loop);
    // Not among the fields given above, so this is the default.
    EXPECT_FALSE(s->playOnAwake);
    EXPECT_FLOAT_EQ(s->spatialBlend, 0.5f);
    EXPECT_FLOAT_EQ(s->minDistance, 3.f);
    EXPECT_FLOAT_EQ(s->maxDistance, 9.f);
}

TEST(AudioSource, OutOfRangeSettingsAreReportedWhereTheyAreAndTamed) {
    AudioWorld a;
    // Loud sits under Level to show that a warning carries the full path and not just the object's
    // own name.
    a.load(json::array({{{"name", "Level"}, {"children", json::array({channel("Loud", {{"clip", "Long"}, {"volume", 1.5},
        {"spatialBlend", -1}, {"minDistance", 0}, {"maxDistance", -3}})})}}}));
    std::vector<std::string> warnings = a.w.log().messages(lw::LogLevel::Warning);
    const std::vector<std::string> expected = {
        "[Audio] Level/Loud: volume 1.5 is outside 0..1 and is taken as 1",
        "[Audio] Level/Loud: spatialBlend -1 is outside 0..1 and is taken as 0",
        "[Audio] Level/Loud: minDistance 0 is taken as 0.01",
        "[Audio] Level/Loud: maxDistance -3 is below minDistance and is taken as 0.01",
    };
    // The whole list is compared, so the order counts and an extra warning would fail too.
    // maxDistance is held against the minDistance already corrected, which is why -3 becomes 0.01
    // and not 0.
    EXPECT_EQ(warnings, expected);
    AudioSource* s = a.source("Level/Loud");
    s->play();
    a.w.step();
    const lw::VoiceMix* m = a.rec().mixOf(a.rec().records().back().voice);
    ASSERT_NE(m, nullptr);
    // Shows that the corrected values are the ones used: volume 1 gives full gain, and blend 0
    // makes the source flat, with no offset.
    EXPECT_FLOAT_EQ(m->gain, 1.f);
    EXPECT_EQ(m->offset, (lw::Vec3{}));
}

namespace {
// The recording backend, standing in for a device.
class AudibleRecorder : public lw::RecordingAudioBackend {
public:
    using RecordingAudioBackend::RecordingAudioBackend;
    // This answer is what makes the service treat the backend as a device and prepare queued clips
    // ahead of time.
    bool audible() const override { return true; }
};
}  // namespace

// Clips queued to be made are made one a frame when a device will play them, and never
// headless; a clip played before its turn is made when played, and only once.
TEST(AudioService, QueuedClipsAreMadeOneAFrameOnlyForADevice) {
    for (bool device : {false, true}) {
        SCOPED_TRACE(device ? "device" : "headless");
        // A new world for each round, so no queue or count carries over from the other.
        lw::test::TestWorld w;
        std::unique_ptr<lw::AudioBackend> backend;
        if (device) backend = std::make_unique<AudibleRecorder>(w->time());
        else backend = std::make_unique<lw::RecordingAudioBackend>(w->time());
        auto& audio = w->addService(std::make_unique<lw::AudioService>(w.world(), std::move(backend)));
        int made = 0;
        auto lazy = [&made](const char* name) {
            // The length is known from 500 samples at 1000 a second, 0.5 s, without running the
            // generator. That is why length() can be asked below while made is still 0.
            return std::make_shared<lw::AudioClip>(name, 1000, 500, [&made] {
                ++made;
                return std::vector<float>(500, 0.25f);
            });
        };
        auto a = lazy("A"), b = lazy("B"), c = lazy("C");
        audio.makeSoon(a);
        audio.makeSoon(b);
        audio.makeSoon(c);
        EXPECT_FLOAT_EQ(c->length(), 0.5f);
        // With a device the count goes 1 (A in its turn), 2 (C read early), 3 (B in its turn, C
        // passed over as already made). Headless it goes 0, 1, 1, since only the read of C makes
        // anything.
        w.step();
        EXPECT_EQ(made, device ? 1 : 0);
        EXPECT_EQ(a->made(), device);
        EXPECT_FLOAT_EQ(c->samples()[0], 0.25f);  // read before its turn: made now
        EXPECT_EQ(made, device ? 2 : 1);
        w.step(3);
        EXPECT_EQ(made, device ? 3 : 1);
        EXPECT_EQ(b->made(), device);
    }
}

TEST(AudioService, StartsOfOneClipInOneFrameAreCappedTheFirstComeSounding) {
    // Eight zombies hurt in the same frame, each on its own channel, and a shot among them.
    json objects = json::array();
    for (int i = 0; i < 8; ++i) objects.push_back(channel("Zombie" + std::to_string(i), {{"clip", "Long"}, {"loop", true}}));
    AudioWorld a;
    a.load(objects);
    // The expectations follow the service's own constant, but the test holds only for a cap of 5
    // or less, as Zombie5 has to be among the dropped.
    const int cap = lw::AudioService::kMaxStartsPerClipPerFrame;
    auto burst = [&] {
        for (int i = 0; i < 8; ++i) a.source("Zombie" + std::to_string(i))->playOneShot(a.clip("Short"));
        // Zombie7's Short has just been dropped, yet its Tick starts: the limit counts starts of a
        // clip, not of a source.
        a.source("Zombie7")->playOneShot(a.clip("Tick"));
    };
    // The records keep growing through the test, so from leaves out those of earlier bursts;
    // callers take the size just before they start a new one.
    auto startsOf = [&](const std::string& clip, size_t from) {
        std::vector<std::string> who;
        for (size_t i = from; i < a.rec().records().size(); ++i)
            if (a.rec().records()[i].clip == clip) who.push_back(a.rec().records()[i].sourcePath);
        return who;
    };
    burst();
    ASSERT_EQ(startsOf("Short", 0).size(), size_t(cap)) << "the rest of the burst is dropped";
    for (int i = 0; i < cap; ++i) EXPECT_EQ(startsOf("Short", 0)[i], "Zombie" + std::to_string(i)) << "first come, first heard";
    EXPECT_EQ(startsOf("Tick", 0).size(), 1u) << "another clip has a share of its own";
    EXPECT_EQ(a.audio->droppedStarts(), uint64_t(8 - cap));
    EXPECT_FALSE(a.source("Zombie5")->isPlaying()) << "a dropped start leaves nothing sounding";

    // The share is per frame: the next frame's burst is heard again as far.
    a.w.step();
    size_t before = a.rec().records().size();
    burst();
    EXPECT_EQ(startsOf("Short", before).size(), size_t(cap));

    // Loops are a lasting state, not a burst: every channel's own looping clip starts.
    a.w.step();
    before = a.rec().records().size();
    for (int i = 0; i < 8; ++i) a.source("Zombie" + std::to_string(i))->play();
    EXPECT_EQ(startsOf("Long", before).size(), 8u);
    // Delayed starts that fall due together in one frame are one burst too.
    a.w.step();
    before = a.rec().records().size();
    for (int i = 0; i < 8; ++i) {
        // Looping starts are exempt from the cap, as seen above, so with loop left on all eight
        // would start and the cap would not show.
        a.source("Zombie" + std::to_string(i))->loop = false;
        a.source("Zombie" + std::to_string(i))->playDelayed(0.05f);
    }
    // The delays were all asked for in the same frame with the same 0.05 s, about three frames, so
    // they fall due together; six frames are run to be past that.
    a.w.stepSeconds(0.1);
    EXPECT_EQ(startsOf("Long", before).size(), size_t(cap));
}
