#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Ref.h"

namespace lw {

class Component;
class Log;
class Time;
struct OperationInfo;

// Calls of a component's own operation by name after a delay in game time. Due calls run
// in the order they were scheduled; they reach components on inactive objects too (a gun
// hidden mid-reload must still be re-armed), never destroyed ones.
class DelayedCalls {
public:
    DelayedCalls(const Time& time, Log& log) : time_(time), log_(log) {}

    void schedule(Component& c, const std::string& op, float delay);
    void cancel(const Component& c, const std::string& op);
    void cancelAll(const Component& c);
    bool pending(const Component& c, const std::string& op) const;
    // Runs the calls that are due. Calls scheduled while they run wait for the next frame.
    void runDue();
    size_t size() const { return calls_.size(); }

private:
    struct Call {
        Ref<Component> target;
        const Component* owner;  // identity for cancelling, valid while target lives
        const OperationInfo* op;
        double due;
        int64_t frame;
        uint64_t seq;
    };
    const Time& time_;
    Log& log_;
    std::vector<Call> calls_;
    uint64_t seq_ = 0;
};

}  // namespace lw
