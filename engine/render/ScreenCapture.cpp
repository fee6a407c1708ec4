/*
 * Queues screenshot requests during a frame and, at the end-of-frame phase, hands each one to the
 * rendering backend as a path and a size multiplier. While no backend is set, requests are dropped
 * with a warning. The static helpers work apart from the queue; of these, createFolder and
 * writePng report failure through a false return and errno, so callers should read errno before
 * making another system call.
 */
#include "engine/render/ScreenCapture.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/core/ServiceRegistry.h"
#include "engine/core/World.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace lw {

namespace fs = std::filesystem;

ScreenCapture* ScreenCapture::of(World& world) { return world.service<ScreenCapture>(); }

void ScreenCapture::captureScreenshot(const std::string& path, int multiplier) {
    if (multiplier < 1) {
        world_.log().warning("[ScreenCapture] size multiplier " + std::to_string(multiplier) + " for " + path +
                             " is below 1; using 1");
        multiplier = 1;
    }
    queue_.push_back({path, multiplier});
}

void ScreenCapture::flush() {
    // The world's requests carry only a path, so they go out at multiplier 1, behind those queued
    // by captureScreenshot.
    for (auto& p : world_.takeScreenshotRequests()) queue_.push_back({p, 1});
    if (queue_.empty()) return;
    // The queue is emptied before the loop, so a request added from inside a backend call waits
    // for the next flush and cannot invalidate the iteration.
    auto due = std::exchange(queue_, {});
    for (auto& r : due) {
        if (!backend_) {
            world_.log().warning("[ScreenCapture] " + r.path + " not written: nothing is rendered in headless mode");
            continue;
        }
        backend_(r.path, r.multiplier);
    }
}

void ScreenCapture::onPhase(FramePhase phase) {
    // Requests made during the frame are written after it is drawn; any made later still go
    // out at the end of the frame.
    if (phase == FramePhase::EndOfFrame) flush();
}

bool ScreenCapture::folderExists(const std::string& path) {
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be examined counts as no folder.
    return fs::is_directory(path, ec);
}

bool ScreenCapture::fileExists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool ScreenCapture::createFolder(const std::string& path, std::string* reason) {
    std::error_code ec;
    fs::create_directories(path, ec);
    // create_directories also returns false for a folder that already exists, so success is judged
    // by looking for the folder afterwards.
    if (folderExists(path)) return true;
    if (reason) *reason = ec ? ec.message() : "a file of that name is in the way";
    errno = ec ? ec.value() : ENOTDIR;
    return false;
}

std::string ScreenCapture::localDateTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d-%H-%M-%S", &local);
    return buf;
}

bool ScreenCapture::writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba) {
    // Widening before the multiplication keeps the byte count from overflowing int. A 2 x 2
    // picture needs 16 bytes; a longer buffer passes and its tail is ignored.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4u) {
        errno = 0;
        return false;
    }
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty() && !folderExists(parent.string()) && !createFolder(parent.string())) return false;
    // GL rows start at the bottom; PNG rows at the top.
    const size_t stride = static_cast<size_t>(width) * 4u;
    std::vector<uint8_t> flipped(stride * static_cast<size_t>(height));
    for (size_t y = 0; y < static_cast<size_t>(height); ++y)
        std::copy_n(rgba.data() + (static_cast<size_t>(height) - 1 - y) * stride, stride, flipped.data() + y * stride);
    std::vector<uint8_t> png;
    // The encoder may deliver the PNG in several pieces, so each call appends to what is already
    // there.
    auto append = [](void* to, void* data, int size) {
        auto& out = *static_cast<std::vector<uint8_t>*>(to);
        auto* bytes = static_cast<const uint8_t*>(data);
        out.insert(out.end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(append, &png, width, height, 4, flipped.data(), static_cast<int>(stride))) {
        errno = 0;
        return false;
    }
    // The file is written here rather than by the image library, which does not look at what
    // its writes return: a full device must be reported, not leave a cut-off picture behind.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    int err = 0;
    const uint8_t* data = png.data();
    size_t left = png.size();
    while (left > 0 && err == 0) {
        ssize_t n = ::write(fd, data, left);
        // A signal interrupted the call before anything was written: try the same bytes again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n == 0 ? ENOSPC : errno;
            break;
        }
        data += n;
        left -= static_cast<size_t>(n);
    }
    // Closing can report a delayed write error; it counts only if no earlier error was kept.
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) {
        // Only a picture of our own is taken away: the path may name a device.
        if (regular) ::unlink(path.c_str());
        // Set last, because close and unlink may change errno themselves.
        errno = err;
        return false;
    }
    return true;
}

}  // namespace lw

LW_REGISTER_SERVICE(ScreenCapture, 850, [](lw::World& w) { w.addService(std::make_unique<lw::ScreenCapture>(w)); });
