#pragma once

#include <filesystem>

namespace lw::bench {

// A copy of the shipped content with the last level as it was before the places were built:
// the walled box with crates in bench/baseline, which the plain-library chase can build too
// (it knows boxes, not kit pieces). With `boxZombie` the zombie of that time as well. The copy
// is a temporary folder of this process, removed with the object.
class BoxLevelContent {
public:
    explicit BoxLevelContent(bool boxZombie);
    ~BoxLevelContent();
    BoxLevelContent(const BoxLevelContent&) = delete;
    BoxLevelContent& operator=(const BoxLevelContent&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    std::filesystem::path levelFile() const { return folder_ / "scenes" / "Scenes" / "Level05.json"; }
    // The box level itself, for a reader that needs no content folder.
    static std::filesystem::path baselineLevel();

private:
    std::filesystem::path folder_;
};

}  // namespace lw::bench
