#pragma once

#include "engine/core/Storage.h"

namespace lw {

// The game's files as SDL finds them. The content is the folder "content" beside the
// program. The data folder is SDL's preference path for "lastwave": on Linux
// $XDG_DATA_HOME/lastwave, else ~/.local/share/lastwave, where the game has always kept its
// preferences, so a player's progress is where it was.
class SdlStorage : public Storage {
  public:
    std::shared_ptr<const ContentArchive> openContent() const override;
    std::string dataFolder(std::string& error) const override;
};

}  // namespace lw
