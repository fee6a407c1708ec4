#pragma once

#include "engine/core/Ref.h"

namespace lw {

class Component;
struct OperationInfo;

enum class ArgKind { None, Int, Bool };

struct OpArg {
    ArgKind kind = ArgKind::None;
    int i = 0;
    bool b = false;
    static OpArg none() { return {}; }
    static OpArg ofInt(int v) { return {ArgKind::Int, v, false}; }
    static OpArg ofBool(bool v) { return {ArgKind::Bool, 0, v}; }
};

// A registered operation of one component with its argument, as a button's click binding
// in content names it.
struct BoundCall {
    Ref<Component> target;
    const OperationInfo* op = nullptr;
    OpArg arg;
    // False when the target is gone.
    bool invoke() const;
};

}  // namespace lw
