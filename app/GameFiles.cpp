#include "app/GameFiles.h"

#include "engine/core/Storage.h"

namespace lw {

GameFiles GameFiles::choose(const Options& options, const Storage& storage) {
    GameFiles files;
    std::string error;
    files.dataFolder = storage.dataFolder(error);
    if (!options.prefsPath.empty()) {
        files.prefsPath = options.prefsPath;
    } else if (!files.dataFolder.empty()) {
        files.prefsPath = files.dataFolder + "/prefs.json";
    } else {
        // Playing on beats stopping: the run keeps its progress until it ends.
        files.warning =
            "[Prefs] There is no data folder to keep the preferences in (" + error +
            "); progress is kept for this run only. --prefs FILE names a file for them.";
    }
    return files;
}

}  // namespace lw
