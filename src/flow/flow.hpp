// The screen flow: the run from the banner to the quit dialog, one key at a
// time.
#pragma once

namespace zor {

// Runs the whole flow on a started console; it ends only by ending the run.
[[noreturn]] void run_flow();

}  // namespace zor
