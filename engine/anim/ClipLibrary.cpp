/*
 * Turns clip library JSON into a ClipLibrary in which tracks refer to animated parts by index into
 * one list shared by the library's clips. ClipReader reads the pivots first and the clips after
 * them, and both add parts to that list as new paths turn up. Reading stops at the first mistake,
 * with the CompileContext's location set to the clip and the path inside it. On success the
 * caller's location is put back.
 */
#include "engine/anim/ClipLibrary.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Blueprint.h"
#include "engine/core/CompileContext.h"
#include "engine/core/ContentError.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/NamedContentFile.h"

namespace lw {

// Returns null for an unknown name. The pointer leads into the clips vector, so it is valid only
// while the library lives and its clips are not changed.
const AnimationClip* ClipLibrary::find(const std::string& name) const {
    for (auto& c : clips)
        if (c.name == name) return &c;
    return nullptr;
}

// Returns -1 for an unknown path. The index is also the position in pivots and hasPivot, which run
// parallel to parts.
int ClipLibrary::partIndex(const std::string& path) const {
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i] == path) return static_cast<int>(i);
    return -1;
}

namespace {

// Reads one library and reports mistakes where they are, the same way animator graphs
// do: in a file of its own the clip is the object; written in place, the scene object is
// the object and the path into the library follows the field name.
class ClipReader {
public:
    // The starting object path is kept because fail() and the end of read() need it. fileMode_
    // reads field_, so field_ must stay declared before it.
    ClipReader(CompileContext& ctx, std::string field)
        : ctx_(ctx), object_(ctx.objectPath()), field_(std::move(field)), fileMode_(field_.empty()) {}

    // For clip Walk and sub tracks[0].part under the field clips, the location becomes
    // clips.clips[Walk].tracks[0].part on the scene object. In file mode the object is Walk and
    // the field tracks[0].part.
    [[noreturn]] void fail(const std::string& clip, const std::string& sub, const std::string& reason) {
        if (fileMode_) {
            ctx_.setLocation(clip, sub);
        } else {
            std::string f = field_;
            if (!clip.empty()) f += ".clips[" + clip + "]";
            if (!sub.empty()) f += "." + sub;
            ctx_.setLocation(object_, f);
        }
        ctx_.fail(reason);
    }

    std::shared_ptr<ClipLibrary> read(const nlohmann::json& j) {
        auto lib = std::make_shared<ClipLibrary>();
        // part() adds to the library through this pointer, so it has to be set before the first
        // pivot or track is read.
        lib_ = lib.get();
        lib->source = ctx_.file();
        if (!j.is_object()) fail("", "", "a clip library is a JSON object, got " + j.dump());
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "pivots" && it.key() != "clips")
                fail("", it.key(), "unknown key (expected pivots, clips)");
        if (j.contains("pivots")) {
            const auto& p = j["pivots"];
            if (!p.is_object()) fail("", "pivots", "expected {\"part/path\": [x, y, z], ...}, got " + p.dump());
            for (auto it = p.begin(); it != p.end(); ++it) {
                // part() must come first: it grows hasPivot and pivots together with parts, which
                // makes the index valid for the two writes below. A part that has a pivot but no
                // track still gets an entry.
                const int i = part(it.key(), "", "pivots." + it.key());
                lib->hasPivot[static_cast<size_t>(i)] = true;
                lib->pivots[static_cast<size_t>(i)] = vec(it.value(), "", "pivots." + it.key());
            }
        }
        if (!j.contains("clips") || !j["clips"].is_object() || j["clips"].empty())
            fail("", "clips", "expected {\"clip name\": {\"length\": s, \"tracks\": [...]}, ...}");
        for (auto it = j["clips"].begin(); it != j["clips"].end(); ++it) lib->clips.push_back(readClip(it.key(), it.value()));
        ctx_.setLocation(object_, field_);
        return lib;
    }

private:
    // Finds the index of a path or adds it, so two tracks that name Body/Head share one index.
    // Paths are compared as plain text.
    int part(const std::string& path, const std::string& clip, const std::string& at) {
        if (path.empty() || path.front() == '/' || path.back() == '/')
            fail(clip, at, "a part is a path below the animator's object, like \"RightArm\" or \"Body/Head\"; got '" +
                               path + "'");
        int i = lib_->partIndex(path);
        if (i >= 0) return i;
        // The three vectors grow together, because one index is used for all of them.
        lib_->parts.push_back(path);
        lib_->hasPivot.push_back(false);
        lib_->pivots.push_back(Vec3{});
        return static_cast<int>(lib_->parts.size() - 1);
    }

    float number(const nlohmann::json& v, const std::string& clip, const std::string& at) {
        if (!v.is_number()) fail(clip, at, "expected a number, got " + v.dump());
        const float f = v.get<float>();
        // A number such as 1e40 fits the double that JSON holds but not a float, so the check is
        // made after narrowing.
        if (!std::isfinite(f)) fail(clip, at, "expected a finite number, got " + v.dump());
        return f;
    }

    Vec3 vec(const nlohmann::json& v, const std::string& clip, const std::string& at) {
        if (!v.is_array() || v.size() != 3) fail(clip, at, "expected [x, y, z], got " + v.dump());
        return {number(v[0], clip, at), number(v[1], clip, at), number(v[2], clip, at)};
    }

    AnimationClip readClip(const std::string& name, const nlohmann::json& c) {
        AnimationClip clip;
        clip.name = name;
        if (!c.is_object()) fail(name, "", "a clip is {\"length\": s, \"tracks\": [...]}, got " + c.dump());
        for (auto it = c.begin(); it != c.end(); ++it)
            if (it.key() != "length" && it.key() != "tracks") fail(name, it.key(), "unknown key (expected length, tracks)");
        if (!c.contains("length")) fail(name, "length", "a clip needs its length in seconds");
        // The length is read before the tracks because readTrack() checks key times against it.
        clip.length = number(c["length"], name, "length");
        if (clip.length <= 0.f) fail(name, "length", "the length must be above 0 seconds");
        if (!c.contains("tracks") || !c["tracks"].is_array()) fail(name, "tracks", "expected a list of tracks");
        // Tracks with a pivot of their own go after the others, and each group keeps its written
        // order. With tracks A (pivot), B and C (pivot), the clip stores B, A, C, so a track's
        // index in the clip can differ from its index in error messages.
        std::vector<AnimationClip::Track> pivoted;
        const auto& tracks = c["tracks"];
        for (size_t i = 0; i < tracks.size(); ++i) {
            AnimationClip::Track t = readTrack(clip, tracks[i], "tracks[" + std::to_string(i) + "]");
            (t.hasPivot ? pivoted : clip.tracks).push_back(std::move(t));
        }
        for (auto& t : pivoted) clip.tracks.push_back(std::move(t));
        return clip;
    }

    AnimationClip::Track readTrack(const AnimationClip& clip, const nlohmann::json& t, const std::string& at) {
        const std::string& name = clip.name;
        AnimationClip::Track tr;
        if (!t.is_object()) fail(name, at, "a track is an object, got " + t.dump());
        static const char* const kKeys[] = {"part", "parts", "channel", "keys", "amplitude", "offset",
                                            "frequency", "phase", "pivot"};
        for (auto it = t.begin(); it != t.end(); ++it) {
            bool known = false;
            for (const char* k : kKeys) known = known || it.key() == k;
            if (!known)
                fail(name, at + "." + it.key(),
                     "unknown key (expected part or parts, channel, keys or amplitude/offset/frequency/phase, pivot)");
        }
        // Equal means both keys are present or both are missing, and either case is an error.
        if (t.contains("part") == t.contains("parts")) fail(name, at, "a track names either \"part\" or \"parts\"");
        if (t.contains("part")) {
            if (!t["part"].is_string()) fail(name, at + ".part", "expected a part path, got " + t["part"].dump());
            tr.parts.push_back(part(t["part"].get<std::string>(), name, at + ".part"));
        } else {
            const auto& ps = t["parts"];
            if (!ps.is_array() || ps.empty()) fail(name, at + ".parts", "expected a list of part paths");
            for (size_t i = 0; i < ps.size(); ++i) {
                const std::string pat = at + ".parts[" + std::to_string(i) + "]";
                if (!ps[i].is_string()) fail(name, pat, "expected a part path, got " + ps[i].dump());
                tr.parts.push_back(part(ps[i].get<std::string>(), name, pat));
            }
        }
        // A missing channel and one that is not a string both become an empty name, which matches
        // no channel and reaches the error at the end of the chain. Reading it as a string without
        // the test would throw a JSON error with no content location.
        const std::string ch = t.contains("channel") && t["channel"].is_string() ? t["channel"].get<std::string>() : "";
        if (ch == "position") tr.channel = AnimationClip::Channel::Position;
        else if (ch == "rotation") tr.channel = AnimationClip::Channel::Rotation;
        else if (ch == "scale") tr.channel = AnimationClip::Channel::Scale;
        else fail(name, at + ".channel", "expected \"position\", \"rotation\" or \"scale\", got " +
                                             (t.contains("channel") ? t["channel"].dump() : std::string("nothing")));
        const bool keyed = t.contains("keys");
        const bool sine = t.contains("amplitude");
        // The same both-or-neither test: the presence of amplitude is what marks a sine track.
        if (keyed == sine) fail(name, at, "a track has either \"keys\" or a sine \"amplitude\"");
        if (keyed) {
            if (t.contains("offset") || t.contains("frequency") || t.contains("phase"))
                fail(name, at, "offset, frequency and phase belong to sine tracks, not keyed ones");
            const auto& ks = t["keys"];
            if (!ks.is_array() || ks.empty()) fail(name, at + ".keys", "expected a list of [time, x, y, z]");
            for (size_t i = 0; i < ks.size(); ++i) {
                const std::string kat = at + ".keys[" + std::to_string(i) + "]";
                const auto& k = ks[i];
                if (!k.is_array() || k.size() != 4) fail(name, kat, "expected [time, x, y, z], got " + k.dump());
                AnimationClip::Key key{number(k[0], name, kat),
                                       {number(k[1], name, kat), number(k[2], name, kat), number(k[3], name, kat)}};
                // Both ends are allowed: in a clip of length 1.5, keys at 0 and 1.5 pass and one
                // at 1.6 fails. Both values went through number(), so a key written exactly like
                // the length compares equal after rounding to float.
                if (key.time < 0.f || key.time > clip.length)
                    fail(name, kat, "key time " + k[0].dump() + " lies outside the clip (0 to its length " +
                                        c(clip.length) + ")");
                // Equal times are allowed, so 0, 0.5, 0.5, 1 passes. Code that interpolates
                // between neighbouring keys can therefore meet a span of zero.
                if (!tr.keys.empty() && key.time < tr.keys.back().time)
                    fail(name, kat, "key times must not go backwards");
                tr.keys.push_back(key);
            }
        } else {
            tr.amplitude = vec(t["amplitude"], name, at + ".amplitude");
            // The neutral value depends on the channel: a scale of one leaves a part as it is, and
            // so does a zero position or rotation offset. A written offset replaces this default
            // completely.
            tr.offset = tr.channel == AnimationClip::Channel::Scale ? Vec3::one() : Vec3{};
            if (t.contains("offset")) tr.offset = vec(t["offset"], name, at + ".offset");
            if (t.contains("frequency")) tr.frequency = number(t["frequency"], name, at + ".frequency");
            if (tr.frequency < 0.f) fail(name, at + ".frequency", "a frequency is not negative");
            if (t.contains("phase")) tr.phase = number(t["phase"], name, at + ".phase");
        }
        if (t.contains("pivot")) {
            if (tr.channel != AnimationClip::Channel::Rotation)
                fail(name, at + ".pivot", "only rotation tracks turn about a pivot");
            // This pivot belongs to the track alone and is kept apart from the library's pivots,
            // which are stored per part.
            tr.hasPivot = true;
            tr.pivot = vec(t["pivot"], name, at + ".pivot");
        }
        return tr;
    }

    // Stream formatting drops trailing zeros, so a length of 1.5 appears in the message as 1.5,
    // where std::to_string would give 1.500000.
    static std::string c(float f) {
        std::ostringstream s;
        s << f;
        return s.str();
    }

    CompileContext& ctx_;
    std::string object_;
    std::string field_;
    bool fileMode_;
    // Not owned: read() holds the library in a shared_ptr, and this pointer is meant for use
    // during that call.
    ClipLibrary* lib_ = nullptr;
};

}  // namespace

std::shared_ptr<const ClipLibrary> ClipLibrary::compile(const nlohmann::json& j, CompileContext& ctx,
                                                        const std::string& field) {
    ClipReader r(ctx, field);
    return r.read(j);
}

std::shared_ptr<const ClipLibrary> ClipLibrary::load(const std::string& name, ContentLibrary& library,
                                                     const std::string& referringFile,
                                                     const std::string& referringObject,
                                                     const std::string& referringField) {
    return NamedContentFile<ClipLibrary>::load("clips", "clip library", name, library, referringFile,
                                               referringObject, referringField);
}

std::shared_ptr<const ClipLibrary> FieldCodec<std::shared_ptr<const ClipLibrary>>::read(const nlohmann::json& j,
                                                                                         CompileContext& ctx) {
    return NamedContentFile<ClipLibrary>::value(j, ctx, "clips", "clip library",
                                                "expected the name of a clip library under clips/ or a library object");
}

FieldWriter<std::shared_ptr<const ClipLibrary>> FieldCodec<std::shared_ptr<const ClipLibrary>>::compile(
    const nlohmann::json& j, CompileContext& ctx) {
    // Reading happens here, before the writer exists, so mistakes in the library surface at
    // compile time and the writer carries a finished pointer.
    return constantWriter(read(j, ctx));
}

}  // namespace lw
