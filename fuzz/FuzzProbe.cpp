/*
 * Ties the probe's fields and operations to the text names by which content refers to them, each
 * name spelled like its member.
 */
#include "fuzz/FuzzProbe.h"

#include "engine/core/TypeBuilder.h"
#include "engine/ui/Button.h"

LW_REGISTER_AS(lw::fuzz::FuzzProbe, FuzzProbe) {
    using lw::fuzz::FuzzProbe;
    t.field("count", &FuzzProbe::count);
    t.field("speed", &FuzzProbe::speed);
    t.field("on", &FuzzProbe::on);
    t.field("label", &FuzzProbe::label);
    t.field("size", &FuzzProbe::size);
    t.field("offset", &FuzzProbe::offset);
    t.field("turn", &FuzzProbe::turn);
    t.field("tint", &FuzzProbe::tint);
    t.field("key", &FuzzProbe::key);
    t.field("target", &FuzzProbe::target);
    t.field("button", &FuzzProbe::button);
    t.field("spawn", &FuzzProbe::spawn);
    t.field("counts", &FuzzProbe::counts);
    t.field("labels", &FuzzProbe::labels);
    t.field("points", &FuzzProbe::points);
    t.field("call", &FuzzProbe::call);
    // Between them these take no argument, an int and a bool. PokeWith and Switch store theirs in
    // count and on, while Poke changes nothing.
    t.op("Poke", &FuzzProbe::Poke);
    t.op("PokeWith", &FuzzProbe::PokeWith);
    t.op("Switch", &FuzzProbe::Switch);
}
