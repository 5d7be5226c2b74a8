#pragma once
// The cable commands: --read-radio=PORT reads the radio into a file,
// --write-radio=PORT writes a file into the radio and reads it back to
// compare. The job (clone/CloneJob.h) says what happens; this drives it over
// the system's serial port, draws the progress bar on a terminal, and turns
// Ctrl-C into an orderly end.

#include <iosfwd>

#include "clone/Session.h"

namespace chanmill {

struct Options;

// Returns the exit code. `timing` is the radios' unless a test shortens it.
int runCable(const Options& options, std::ostream& out, std::ostream& err,
             const clone::Timing& timing = {});

}  // namespace chanmill
