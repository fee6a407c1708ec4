#pragma once

namespace lw {

// Progress of an asynchronous scene load, as a loading indicator reads it.
class AsyncLoad {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }

private:
    friend class SceneManager;
    float progress_ = 0.f;
    bool done_ = false;
};

}  // namespace lw
