#pragma once

#include <memory>
#include <string>

namespace lw {

class ContentArchive;

// Where the game's files are on the machine it runs on: the content it ships, read-only,
// and the one folder it may write to (the preferences, screenshots). A desktop keeps the
// content beside the program and the data in the user's data folder; a phone has packaged
// assets and the app's own storage. The platform layer knows which, so core names no
// platform library.
class Storage {
  public:
    virtual ~Storage() = default;

    // The shipped content. Throws ContentError when it is not there.
    virtual std::shared_ptr<const ContentArchive> openContent() const = 0;
    // The data folder, made when it is missing; "" with the reason in `error` when the
    // platform has none for the game.
    virtual std::string dataFolder(std::string& error) const = 0;
};

}  // namespace lw
