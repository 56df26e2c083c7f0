/*
 * Defines the probe's static members and registers its fields, properties, methods and routine
 * under the names that text commands use to reach them.
 */
#include "probe_controller.h"

namespace lr::test {

ProbeController* ProbeController::instance = nullptr;
// Being static, this value carries over from one test to the next in the same process until
// something sets it again.
int ProbeController::Counter = 0;
const int ProbeController::Limit = 40;

// Instance members are reached through `instance`, which `awake` publishes. `secret` can be read
// but not set. Setting `doubled` halves with integer division, so 7 stores a count of 3 and reads
// back as 6.
LR_REFLECT(ProbeController, &ProbeController::instance,
    field("flag", &ProbeController::flag),
    field("count", &ProbeController::count),
    field("speed", &ProbeController::speed),
    field("distance", &ProbeController::distance),
    field("broken", &ProbeController::broken),
    field("label", &ProbeController::label),
    field("offset", &ProbeController::offset),
    field("tint", &ProbeController::tint),
    field("list", &ProbeController::list),
    field("mode", &ProbeController::mode),
    field("target", &ProbeController::target),
    field("peer", &ProbeController::peer),
    readOnlyField("secret", &ProbeController::secret),
    field("routineDone", &ProbeController::routineDone),
    property<int, ProbeController>("doubled", [](ProbeController& p) { return p.count * 2; },
                                   [](ProbeController& p, int v) { p.count = v / 2; }),
    staticField("Counter", &ProbeController::Counter),
    staticField("Limit", &ProbeController::Limit),
    op("Bump", &ProbeController::Bump),
    op("Twice", &ProbeController::Twice),
    op("Describe", &ProbeController::Describe),
    routine("FinishLater", &ProbeController::FinishLater),
    staticOp("ResetCounter", &ProbeController::ResetCounter))

}  // namespace lr::test
