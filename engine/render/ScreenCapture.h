#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Service.h"

namespace lw {

class World;

// Screenshots and the files around them. Requests (the input script's `screenshot`, a
// screenshot key) are taken during the frame; the frame is rendered again into an
// offscreen picture of a whole-number multiple of the screen size and written as PNG once
// it has been drawn. Headless runs have nothing to capture and say so in the log.
class ScreenCapture : public Service {
public:
    explicit ScreenCapture(World& world) : world_(world) {}

    // Queues a capture of this frame into `path` (PNG) at `multiplier` x the screen size.
    void captureScreenshot(const std::string& path, int multiplier = 1);
    // The world's capture service, or null when the world has none.
    static ScreenCapture* of(World& world);

    // The renderer that does the drawing: (path, multiplier) -> written.
    using Backend = std::function<bool(const std::string&, int)>;
    void setBackend(Backend b) { backend_ = std::move(b); }
    // Writes what is queued (and the world's screenshot requests).
    void flush();

    void onPhase(FramePhase phase) override;

    static bool folderExists(const std::string& path);
    static bool fileExists(const std::string& path);
    // Creates the folder and its missing parents; false when it cannot, with the reason in
    // `reason` when one is given (and in errno).
    static bool createFolder(const std::string& path, std::string* reason = nullptr);
    // Local date and time as "yyyy-MM-dd-HH-mm-ss".
    static std::string localDateTime();
    // RGBA rows from the bottom up (as GL reads them) into a PNG file; false on failure, with
    // errno saying why (0 when the picture itself could not be made). A file cut off by the
    // failure is removed.
    static bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaBottomUp);

private:
    struct Request {
        std::string path;
        int multiplier;
    };
    World& world_;
    std::vector<Request> queue_;
    Backend backend_;
};

}  // namespace lw
