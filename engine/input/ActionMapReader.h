#pragma once

// Engine-internal: the reader behind InputActionMap::compile.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/input/InputActionMap.h"

namespace lw {

class CompileContext;

// Reads one bindings map and reports mistakes where they are: in a bindings file the
// action stands in for the object; in a map written inside a scene or template the scene
// object is the object and the path into the map follows the field name.
class ActionMapReader {
public:
    // `field` empty: a bindings file of its own.
    ActionMapReader(CompileContext& ctx, std::string field);

    std::shared_ptr<InputActionMap> read(const nlohmann::json& j);

private:
    using Action = InputActionMap::Action;
    using Binding = InputActionMap::Binding;
    // A binding's source key ("keys", "mouse", ...) and what it is written with.
    struct Source;
    static const Source kSources[];
    // What a binding gives (a 2D value or a button) and the other keys it may have.
    struct Gives {
        bool vector;
        std::vector<std::string> extras;
    };

    [[noreturn]] void fail(const std::string& action, const std::string& sub, const std::string& reason);
    void locate(const std::string& action, const std::string& sub);
    void restore();

    Action readAction(const InputActionMap& m, const nlohmann::json& a, size_t index);
    // A binding is read in the order its mistakes are reported: its one source, the
    // source's value, the source's options, its control scheme, and last whether it gives
    // what the action takes.
    Binding readBinding(const Action& act, const nlohmann::json& b, const std::string& at);
    const Source& findSource(const std::string& action, const nlohmann::json& b, const std::string& at);
    Gives readSource(const std::string& action, const Source& source, const nlohmann::json& v, const std::string& at,
                     Binding& out);
    void readKeys(const std::string& action, const nlohmann::json& v, const std::string& at, Binding& out);
    // Whether it is mouse motion (otherwise a mouse button).
    bool readMouse(const std::string& action, const nlohmann::json& v, const std::string& at, Binding& out);
    void readStick(const std::string& action, const nlohmann::json& v, const std::string& at, Binding& out);
    void readPadButton(const std::string& action, const nlohmann::json& v, const std::string& at, Binding& out);
    void readOptions(const std::string& action, const nlohmann::json& b, const std::string& at, const Source& source,
                     const std::vector<std::string>& extras, Binding& out);
    ControlScheme readScheme(const std::string& action, const nlohmann::json& b, const std::string& at,
                             const Source& source);
    void checkGives(const Action& act, bool vector, const std::string& at);
    KeyCode readKey(const nlohmann::json& k, const std::string& action, const std::string& at);
    float readNumber(const nlohmann::json& v, const std::string& action, const std::string& at);

    CompileContext& ctx_;
    std::string object_;
    std::string field_;
    bool fileMode_;
};

}  // namespace lw
