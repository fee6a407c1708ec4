/*
 * Makes Probe known to the type registry under string names, and holds the journal that probes can
 * share.
 */
#include "tests/core/Probe.h"

#include "engine/core/TypeBuilder.h"

namespace lw::test {
// Built on the first call and kept for the whole process, so entries outlive a test unless
// cleared.
std::vector<std::string>& Probe::sharedJournal() {
    static std::vector<std::string> j;
    return j;
}
}  // namespace lw::test

LW_REGISTER_LOCAL_AS(lw::test::Probe, Probe) {
    using lw::test::Probe;
    t.field("label", &Probe::label);
    t.field("counter", &Probe::counter);
    t.field("speed", &Probe::speed);
    t.field("flag", &Probe::flag);
    t.field("target", &Probe::target);
    t.field("buddy", &Probe::buddy);
    t.op("Ping", &Probe::Ping);
    t.op("Pong", &Probe::Pong);
    t.op("Add", &Probe::Add);
    t.op("SetFlag", &Probe::SetFlag);
}
