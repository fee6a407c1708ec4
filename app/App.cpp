#include "app/App.h"

#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/bot/Bot.h"
#include "app/bot/KeyboardMouseDriver.h"
#include "app/bot/TouchDriver.h"
#include "app/GameFiles.h"
#include "app/InputScript.h"
#include "app/Registrations.h"
#include "engine/ads/AdNetwork.h"
#include "app/SessionRecorder.h"
#include "app/Version.h"
#include "engine/core/FileReader.h"
#include "engine/core/Format.h"
#include "engine/core/ConsoleLogSink.h"
#include "engine/core/ContentError.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/FileLogSink.h"
#include "engine/core/FolderArchive.h"
#include "engine/core/ServiceRegistry.h"
#include "engine/core/SceneAsset.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/platform/SdlStorage.h"
#include "engine/render/Window.h"
#include "game/ads/AdService.h"
#include "game/flow/GameManager.h"
#include "game/flow/PauseMenu.h"

namespace lw {

namespace {

// One line an object, in creation order: its path, then its position and rotation as hex
// floats, which keep every bit, so two runs can be compared with diff.
bool writePoses(const World& world, const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    for (const auto& o : world.objects()) {
        if (!o) continue;
        Vec3 p = o->transform().position();
        Quat q = o->transform().rotation();
        std::fprintf(f, "%s %a %a %a %a %a %a %a\n", o->path().c_str(), static_cast<double>(p.x),
                     static_cast<double>(p.y), static_cast<double>(p.z), static_cast<double>(q.x),
                     static_cast<double>(q.y), static_cast<double>(q.z), static_cast<double>(q.w));
    }
    return std::fclose(f) == 0;
}

int contentError(const ContentError& e) {
    std::cerr << "lastwave: content error: " << e.what() << "\n";
    return 2;
}

// "1 to 5, 8": whole runs of levels shown as ranges.
std::string levelList(const std::vector<int>& levels) {
    std::string out;
    for (size_t i = 0; i < levels.size();) {
        size_t j = i;
        while (j + 1 < levels.size() && levels[j + 1] == levels[j] + 1) ++j;
        if (!out.empty()) out += ", ";
        out += std::to_string(levels[i]);
        if (j > i) out += (j == i + 1 ? ", " : " to ") + std::to_string(levels[j]);
        i = j + 1;
    }
    return out;
}

// What a step of the start-up returns when the program goes on; anything else is the exit
// status to stop with.
constexpr int kGoOn = -1;

// `--level N` for a level that no scene of the build list serves is a bad argument: said on
// standard error before a window opens.
int checkLevelFlag(int level, const std::shared_ptr<const ContentArchive>& content) {
    std::vector<int> levels;
    try {
        levels = GameManager::levelsServedBy(ContentLibrary::readBuildList(content));
    } catch (const ContentError& e) {
        return contentError(e);
    }
    if (std::find(levels.begin(), levels.end(), level) != levels.end()) return kGoOn;
    std::cerr << "lastwave: --level " << level << ": no scene of the build list serves level " << level << " ("
              << (levels.empty() ? std::string("it has no level scenes") : "its levels: " + levelList(levels)) << ")\n";
    return 2;
}

// The console, or the --log file; null (and said) when that cannot be written.
std::shared_ptr<LogSink> openLogSink(const Options& o) {
    if (o.logTarget.empty() || o.logTarget == "-") return std::make_shared<ConsoleLogSink>(stdout);
    auto f = std::make_shared<FileLogSink>(o.logTarget);
    if (!f->ok()) {
        std::cerr << "lastwave: --log: cannot write '" << o.logTarget << "'\n";
        return nullptr;
    }
    return f;
}

WorldConfig worldConfig(const Options& o, const GameFiles& files, std::shared_ptr<LogSink> sink) {
    WorldConfig cfg;
    cfg.prefsPath = files.prefsPath;
    cfg.dataFolder = files.dataFolder;
    cfg.seed = o.seed;
    cfg.headless = o.headless;
    cfg.mobile = o.mobile;
    cfg.logSink = std::move(sink);
    return cfg;
}

// The window (and its GL context) comes first: the renderer is installed with the other
// services and draws through it, and it must go after them at the end.
int openWindow(World& world, const Options& o) {
    try {
        world.addService(std::make_unique<Window>(world, "Last Wave", o.windowWidth, o.windowHeight));
    } catch (const std::exception& e) {
        std::cerr << "lastwave: " << e.what() << " (try --headless)\n";
        return 1;
    }
    return kGoOn;
}

// The content: --content DIR, else what the platform ships.
int loadContent(World& world, std::shared_ptr<const ContentArchive> content) {
    try {
        world.content().load(std::move(content));
    } catch (const ContentError& e) {
        return contentError(e);
    }
    return kGoOn;
}

int loadInputScript(const Options& o, std::optional<InputScript>& script) {
    if (o.inputScript.empty()) return kGoOn;
    try {
        script = InputScript::load(o.inputScript);
    } catch (const InputScript::Error& e) {
        std::cerr << "lastwave: input script: " << e.what() << "\n";
        return 2;
    }
    // A headless run has no window to close: without a frame count, a time or a quit line
    // it would never end.
    if (o.headless && !o.frames && !o.seconds && !o.autoplayClears && !script->quits()) {
        std::cerr << "lastwave: --headless needs --frames, --seconds or an --input script with a quit line; " +
                         o.inputScript + " has none\n\n"
                  << CommandLine::usage();
        return 2;
    }
    return kGoOn;
}

// --scene NAME, else the first of the build list.
int loadFirstScene(World& world, const Options& o) {
    // Some content is only found wrong as its scene loads: level geometry the navigation
    // mesh cannot hold.
    try {
        if (!o.scene.empty()) {
            if (!world.loadFirstScene(o.scene)) {
                std::cerr << "lastwave: --scene: no scene '" << o.scene << "' in the build list\n";
                return 2;
            }
        } else if (!world.loadFirstScene(0)) {
            std::cerr << "lastwave: the build list is empty\n";
            return 2;
        }
    } catch (const ContentError& e) {
        return contentError(e);
    }
    return kGoOn;
}

// The script's lines for each frame, at its start; a line that fails stops the run, and
// `scriptError` says why.
void applyScriptEachFrame(World& world, InputScript& script, std::string& scriptError) {
    world.addFrameStartHook([&] {
        if (!scriptError.empty()) return;
        try {
            script.apply(world);
        } catch (const InputScript::Error& e) {
            scriptError = e.what();
            world.requestQuit();
        }
    });
}

// The pause card is up (an ad card ends by itself; a paused game waits for the player).
bool paused(World& world) {
    const PauseMenu* menu = PauseMenu::of(world);
    return menu && menu->holding();
}

// --level N: once the first scene has started, the game manager opens the level, and the
// menu's banner goes as it does when a level is chosen from the menu.
void openLevelAfterStart(World& world, int level) {
    world.addAfterUpdateHook([&world, level, done = false]() mutable {
        if (done) return;
        done = true;
        if (AdService* ads = AdService::instance()) ads->HideBannerForGameplay();
        if (GameManager* gm = GameManager::I.get()) gm->LoadLevel(level);
        else world.log().error("[lastwave] --level needs a GameManager in the first scene");
    });
}

// Frames until the game quits, or --frames or --seconds are done: a fixed step headless (or
// with --dt), the clock's in a window.
int runFrames(World& world, const Options& o, InputScript* script, SessionRecorder* recorder) {
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    // Real time spent under the pause card, which no clock of the world counts: a run
    // bounded by --seconds still ends if it is left paused.
    double heldSeconds = 0.0;
    while (!world.quitRequested()) {
        if (o.frames && world.time().frameCount() >= *o.frames) break;
        if (o.seconds) {
            const Time& t = world.time();
            double game = t.time() + t.deltaTime();
            bool frozen = (t.timeScale() == 0.f || paused(world)) &&
                          t.realTime() + t.realDeltaTime() + heldSeconds >= *o.seconds;
            if (t.frameCount() > 0 && (game >= *o.seconds - 1e-9 || frozen)) break;
        }
        float step;
        // Under an ad's card the counter stands: the held frames' own steps come before the
        // frame after it.
        const int64_t next = world.time().frameCount() + 1;
        std::optional<float> scripted = !script                       ? std::nullopt
                                        : world.nextFrameUncounted() ? script->heldStepFor(next)
                                                                     : script->stepFor(next);
        if (scripted) {
            // A recorded session's own steps: the frames it played, whatever machine this is.
            step = *scripted;
        } else if (o.headless || o.fixedStep) {
            step = static_cast<float>(o.dt);
        } else {
            auto now = Clock::now();
            step = std::chrono::duration<float>(now - last).count();
            last = now;
        }
        if (recorder) recorder->noteStep(step);
        if (paused(world)) heldSeconds += std::min(step, Time::kMaxStep);
        try {
            world.step(step);
        } catch (const ContentError& e) {
            return contentError(e);
        }
    }
    return kGoOn;
}

// A replay starts as its recording did, unless the command line says otherwise.
void takeRecordedFlags(Options& o, const InputScript::Header& h) {
    if (h.seed && !o.seedGiven) o.seed = *h.seed;
    if (!o.level && o.scene.empty()) {
        if (h.level) o.level = h.level;
        else if (!h.scene.empty()) o.scene = h.scene;
    }
    if (h.mobile) o.mobile = true;
    if (h.dt && !o.fixedStep) {
        o.dt = *h.dt;
        o.fixedStep = true;
    }
    // The recorded ad settings first: any given on the command line still win.
    if (!h.ads.empty()) o.adSettings.insert(o.adSettings.begin(), h.ads.begin(), h.ads.end());
}

// The preferences file as one line of JSON, "" when there is none (or it is not JSON).
std::string prefsSnapshot(const std::string& path) {
    if (path.empty()) return "";
    FileReader::Result f = FileReader::read(path, FileReader::kPrefsLimit);
    if (!f.ok()) return "";
    nlohmann::json j = nlohmann::json::parse(f.text, nullptr, false);
    if (j.is_discarded()) return "";
    return j.dump();
}

// A window's focus comes and goes with the other windows on the desktop, which a script or the
// bot does not answer: a run they drive does not pause on losing it. A player's recorded
// session did, and its replay does where the player's paused.
bool pausesOnFocusLoss(const Options& o, const InputScript* script) {
    if (o.autoplay) return false;
    return script ? script->header().pauseOnFocusLoss : true;
}

InputScript::Header recordingHeader(const Options& o, const InputScript* script, const std::string& prefs) {
    InputScript::Header h;
    h.pauseOnFocusLoss = pausesOnFocusLoss(o, script);
    h.version = kVersion;
    h.seed = o.seed;
    h.level = o.level;
    h.scene = o.scene;
    h.mobile = o.mobile;
    if (o.fixedStep || o.headless) h.dt = o.dt;
    h.prefs = prefs.empty() ? "{}" : prefs;
    h.ads = o.adSettings;
    return h;
}

// Another version may play the same events differently; other starting preferences open
// other levels. Both are said before the replay, which goes on.
void warnOfAnotherRecording(World& world, const InputScript& script, const std::string& startingPrefs) {
    const InputScript::Header& h = script.header();
    if (!h.version.empty() && h.version != kVersion)
        world.log().warning("[lastwave] " + script.file() + " was recorded by version " + h.version + ", this is " +
                            kVersion + ": it may not replay the same");
    std::string now = startingPrefs.empty() ? "{}" : startingPrefs;
    if (!h.prefs.empty() && h.prefs != now)
        world.log().warning("[lastwave] " + script.file() + " was recorded from the preferences " + h.prefs +
                            ", this run starts from " + now + ": it may not replay the same");
}

}  // namespace

int App::main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Options o;
    try {
        o = CommandLine::parse(args);
    } catch (const CommandLine::UsageError& e) {
        std::cerr << "lastwave: " << e.what() << "\n\n" << CommandLine::usage();
        return 2;
    }
    // Help is honoured only after the whole command line has parsed, so --help beside an unknown
    // flag still returns 2.
    if (o.help) {
        std::cout << CommandLine::usage();
        return 0;
    }
    return run(o);
}

int App::run(const Options& given) {
    registerAll();
    // The script first: a recorded session says which seed, level and step it was played at.
    Options o = given;
    std::optional<InputScript> script;
    if (int status = loadInputScript(o, script); status != kGoOn) return status;
    if (script) takeRecordedFlags(o, script->header());
    SdlStorage storage;
    // A --content that is missing or not a folder is refused like any other content error.
    std::shared_ptr<const ContentArchive> content;
    try {
        content = o.contentDir.empty() ? storage.openContent() : std::make_shared<FolderArchive>(o.contentDir);
    } catch (const ContentError& e) {
        return contentError(e);
    }
    if (o.level)
        if (int status = checkLevelFlag(*o.level, content); status != kGoOn) return status;
    const GameFiles files = GameFiles::choose(o, storage);
    // The log goes up first so that a damaged preferences file is reported on it.
    std::shared_ptr<LogSink> sink = openLogSink(o);
    if (!sink) return 2;
    const std::string startingPrefs = prefsSnapshot(files.prefsPath);
    World world(worldConfig(o, files, sink));
    if (!files.warning.empty()) world.log().warning(files.warning);
    // Playing the touch controls on a desktop: the mouse is the finger.
    if (o.mobile && !kPhoneBuild) Input::of(world).setMouseAsTouch(true);
    if (!o.headless)
        if (int status = openWindow(world, o); status != kGoOn) return status;
    ServiceRegistry::installAll(world);

    if (script) warnOfAnotherRecording(world, *script, startingPrefs);
    SessionRecorder* recorder = nullptr;
    if (!o.recordPath.empty()) {
        std::string error;
        auto r = SessionRecorder::open(world, o.recordPath, recordingHeader(o, script ? &*script : nullptr, startingPrefs), error);
        if (!r) {
            std::cerr << "lastwave: --record: " << error << "\n";
            return 2;
        }
        recorder = &world.addService(std::move(r));
        Input::of(world).setTap(recorder);
    }

    if (int status = loadContent(world, content); status != kGoOn) return status;
    if (AdNetwork* ads = AdNetwork::of(world)) {
        ads->setOverrides(o.adSettings);
        // A script cannot reach an ad's close button: its cards end by themselves, or where a
        // recorded viewer closed them. The bot closes them as a player does.
        if (script) {
            ads->setAutoClose(true);
            std::map<int64_t, AdNetwork::ViewerClose> closes;
            for (const auto& [frame, c] : script->cardCloses()) closes[frame] = {c.heldFrame, c.earned};
            ads->closeCardsAsRecorded(std::move(closes));
        } else if (o.autoplay && o.adPatience) {
            // A bot that does not wait closes the cards itself, headless too.
            ads->setAutoClose(false);
        }
        if (recorder)
            ads->setCloseListener([recorder](const AdNetwork::ViewerClose& c) { recorder->noteCardClose(c.heldFrame, c.earned); });
    }
    if (PauseMenu* pause = PauseMenu::of(world)) pause->setPauseOnFocusLoss(pausesOnFocusLoss(o, script ? &*script : nullptr));
    if (int status = loadFirstScene(world, o); status != kGoOn) return status;

    std::string scriptError;
    if (script) applyScriptEachFrame(world, *script, scriptError);
    if (o.level) openLevelAfterStart(world, *o.level);
    Bot* bot = nullptr;
    if (o.autoplay) {
        // On a phone's controls its fingers; otherwise the keys and the mouse, ten pixels of
        // motion a degree (the look binding's scale).
        std::unique_ptr<BotDriver> hands;
        if (o.mobile) hands = std::make_unique<TouchDriver>(Input::of(world));
        else hands = std::make_unique<KeyboardMouseDriver>(Input::of(world), 10.f);
        bot = &world.addService(std::make_unique<Bot>(world, *BotSkill::named(o.skill), o.seed, std::move(hands)));
        bot->setAdPatience(o.adPatience);
        bot->start(o.autoplayClears.value_or(0));
    }
    int status = runFrames(world, o, script ? &*script : nullptr, recorder);
    if (recorder) {
        Input::of(world).setTap(nullptr);
        if (!recorder->finish()) std::cerr << "lastwave: --record: could not write all of '" << o.recordPath << "'\n";
    }
    if (status != kGoOn) return status;
    if (bot) {
        // On standard error, not the game's log: the bot's own account of its levels.
        std::cerr << "lastwave: autoplay (" << o.skill << "): " << bot->clears() << " level(s) cleared, "
                  << bot->revives() << " revive(s)\n";
        for (const auto& r : bot->outcomes())
            std::cerr << "lastwave: autoplay: " << r.scene << " " << (r.cleared ? "cleared" : "lost") << " after "
                      << formatNumber(r.seconds, "0.0") << " s, health " << r.health << "\n";
    }
    if (!scriptError.empty()) {
        std::cerr << "lastwave: input script: " << scriptError << "\n";
        return 2;
    }
    if (!o.posesPath.empty() && !writePoses(world, o.posesPath)) {
        std::cerr << "lastwave: --poses: cannot write '" << o.posesPath << "'\n";
        return 2;
    }
    return 0;
}

}  // namespace lw
