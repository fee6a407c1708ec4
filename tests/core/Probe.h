/*
 * A component that turns the engine hooks it receives into "label.hook" lines, so a test can check
 * call order by comparing strings. Lines go to the journal a test assigns, or to one process-wide
 * list if there is none.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace lw::test {

// Records every hook it receives, in order, into a shared journal.
class Probe : public Component {
public:
    std::string label = "probe";
    int counter = 0;
    float speed = 1.f;
    bool flag = false;
    Ref<SceneObject> target;
    Ref<Probe> buddy;
    // Not owned: the vector must outlive the probe, because onDestroy writes here too.
    std::vector<std::string>* journal = nullptr;

    static std::vector<std::string>& sharedJournal();

    void note(const std::string& what) {
        (journal ? *journal : sharedJournal()).push_back(label + "." + what);
    }
    void onCreate() override { note("create"); }
    void onEnable() override { note("enable"); }
    void onStart() override { note("start"); }
    void onUpdate() override { note("update"); }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
    void onFocus(bool f) override { note(f ? "focus" : "blur"); }

    void Ping() { note("Ping"); }
    void Pong() { note("Pong"); }
    void Add(int n) { counter += n; }
    void SetFlag(bool b) { flag = b; }
};

}  // namespace lw::test
