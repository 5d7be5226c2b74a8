#pragma once
// The cable commands: --read-radio=PORT reads the radio into a file,
// --write-radio=PORT writes a file into the radio and reads it back to
// compare. The job (clone/CloneJob.h) says what happens; this drives it over
// the system's serial port, draws the progress bar on a terminal, and turns
// Ctrl-C into an orderly end.

#include <iosfwd>
#include <memory>

#include "clone/CloneJob.h"
#include "clone/Session.h"
#include "image/Loader.h"

namespace chanmill {

struct Options;

// The job that writes the image `file` holds into a radio, or null after
// saying why the file cannot be written: it does not load, it may be damaged,
// or its model cannot be written over a cable. What the loader says goes to
// `err`, what the job says (now and while it runs) to `jobErr`.
std::unique_ptr<clone::WriteJob> cableWriteJob(std::istream& file, ImageForm form,
                                               const clone::WriteOptions& options,
                                               const clone::Timing& timing, std::ostream& err,
                                               std::ostream& jobErr);

// Returns the exit code. `timing` is the radios' unless a test shortens it.
int runCable(const Options& options, std::ostream& out, std::ostream& err,
             const clone::Timing& timing = {});

}  // namespace chanmill
