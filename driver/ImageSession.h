#pragma once
// One image file that the program runs on many times in a row (the page's
// open file): each run is what the command line does with that file, but the
// file is loaded once, and again only when a run may have left the loaded
// image other than the file (a dry run, an import that wrote nothing).

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "driver/Driver.h"

namespace chanmill {

class ImageSession {
  public:
    // Loads `file`; false (and the diagnostics in `err`) when it does not load.
    bool open(const std::string& file, std::ostream& err);

    // `run(args, ...)` for arguments that name the session's file first and,
    // for an import, as the target too; `imported`, when not null, receives
    // what a channel import did, as data.
    int run(std::span<const std::string_view> args, std::istream& in, std::ostream& out,
            std::ostream& err, ImportReport* imported = nullptr);

    // After the file was replaced from outside (undo, redo): loads it again.
    bool reload();

    // Whether the last run wrote the file (an import that was not a dry run
    // and not refused as a whole).
    bool wrote() const { return wrote_; }

    Radio& model() { return *image_.model; }
    // What loading the file found, whether it loaded or not.
    const LoadReport& loaded() const { return image_.report; }

  private:
    std::string file_;
    LoadedImage image_;
    bool wrote_ = false;
};

}  // namespace chanmill
