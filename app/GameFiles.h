#pragma once

#include <string>

#include "app/Options.h"

namespace lw {

class Storage;

// Where a run keeps what it writes: the preferences file (--prefs FILE, else prefs.json in
// the data folder) and the data folder for screenshots.
struct GameFiles {
    std::string dataFolder;  // empty: the platform has none
    std::string prefsPath;   // empty: the preferences live in memory for this run
    std::string warning;     // for the log, when the preferences have nowhere to go

    static GameFiles choose(const Options& options, const Storage& storage);
};

}  // namespace lw
