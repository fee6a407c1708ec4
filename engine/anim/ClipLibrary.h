#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/FieldCodec.h"

namespace lw {

class CompileContext;
class ContentLibrary;

// The clips one kind of body plays, by name, with the parts they move (paths below the
// animator's object) and the pivots those parts turn about. Shared by every animator that
// names it; an animator binds the part paths to its own children.
class ClipLibrary {
public:
    std::string source;              // where it was read from, for messages
    std::vector<std::string> parts;  // every part path a clip or pivot names
    std::vector<bool> hasPivot;      // per part: a pivot was given (else it turns in place)
    std::vector<Vec3> pivots;        // per part, in the parent's space
    std::vector<AnimationClip> clips;

    const AnimationClip* find(const std::string& name) const;
    int partIndex(const std::string& path) const;

    // True the first time a mistake with this key is reported, so eighty zombies sharing
    // a library do not repeat one message eighty times.
    bool firstReport(const std::string& key) const { return reported_.insert(key).second; }

    // Checks a library written in content. In a file of its own (empty `field`) the clip
    // stands in for the object; written in place, errors name ctx's object and `field`.
    static std::shared_ptr<const ClipLibrary> compile(const nlohmann::json& j, CompileContext& ctx,
                                                      const std::string& field);
    // clips/<name>.json under the content root, read and checked once per library.
    // Throws ContentError.
    static std::shared_ptr<const ClipLibrary> load(const std::string& name, ContentLibrary& library,
                                                   const std::string& referringFile,
                                                   const std::string& referringObject,
                                                   const std::string& referringField);

private:
    mutable std::set<std::string> reported_;
};

// An animator's "clips": the name of a file under clips/, or a library written in place.
template <>
struct FieldCodec<std::shared_ptr<const ClipLibrary>> {
    static std::shared_ptr<const ClipLibrary> read(const nlohmann::json& j, CompileContext& ctx);
    static FieldWriter<std::shared_ptr<const ClipLibrary>> compile(const nlohmann::json& j, CompileContext& ctx);
};

}  // namespace lw
