/*
 * Lays the command line's choices over the stored settings in one pass, changing neither.
 */
#include "saver/run_plan.h"

namespace saver {

RunPlan PlanRun(const CommandLine& line, const settings::Settings& stored) {
    RunPlan plan;
    plan.mode = line.mode;
    plan.host = line.window;
    plan.locked = line.mode == Mode::Saver && stored.PWProtected != 0;
    plan.scale = line.scale.value_or(stored.Scale);
    // Presence is tested here, not content: an empty --message still keeps the stored text out.
    if (line.message) {
        plan.message = line.message->toStdString();
    } else if (stored.CheckMessage != 0) {
        plan.message = stored.Message;
    }
    if (plan.message && plan.message->empty()) plan.message.reset();
    return plan;
}

}  // namespace saver
