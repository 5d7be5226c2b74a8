#pragma once

#include <cstddef>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "platform/ImageSink.h"
#include "radio/Radio.h"

namespace chanmill {

// The "#CD=" line (without its line end) that closes a long-form hex clone
// file of `image` under `header`; empty if the digest cannot be computed.
std::string checkLine(std::string_view header, std::span<const unsigned char> image);

// Whether a hex clone file of an image this long carries a check line: the
// long form (above 64 KiB) does.
bool writesCheckLine(std::size_t imageLength);

// Writes an image file in `form`: the raw bytes, or the header and the data
// lines of a hex clone file. False when a write to `sink` failed.
bool writeImageFile(ImageSink& sink, ImageForm form, std::string_view header,
                    std::span<const unsigned char> image);

// Stores the comment (when given) in the radio's image and header, and writes
// the image in `form`; reports "updated" on `err`. False when a write to
// `sink` failed.
bool writeImage(Radio& radio, ImageSink& sink, ImageForm form, Comment comment, std::ostream& err);

}  // namespace chanmill
