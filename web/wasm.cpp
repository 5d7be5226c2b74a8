// The page's way into chanmill: the command line's own `run`, given its
// arguments, standard input as bytes, and standard output and error caught as
// bytes. The files it names live in the in-memory file system, where the page
// puts the opened image and takes the written one from.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/Driver.h"

namespace {

using emscripten::val;

// A copy in JavaScript's memory, so that it outlives a growth of the heap.
val bytesOf(const std::string& text) {
    const auto view = emscripten::typed_memory_view(
        text.size(), reinterpret_cast<const unsigned char*>(text.data()));
    return val::global("Uint8Array").new_(val(view));
}

// run(["chanmill", ...], Uint8Array) -> {code, out, err}
val runChanmill(val args, val input) {
    const std::vector<std::string> texts = emscripten::vecFromJSArray<std::string>(args);
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    const std::vector<unsigned char> bytes =
        emscripten::convertJSArrayToNumberVector<unsigned char>(input);
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    std::ostringstream out;
    std::ostringstream err;
    const int code = chanmill::run(views, in, out, err);
    val result = val::object();
    result.set("code", code);
    result.set("out", bytesOf(out.str()));
    result.set("err", bytesOf(err.str()));
    return result;
}

}  // namespace

EMSCRIPTEN_BINDINGS(chanmill) { emscripten::function("run", &runChanmill); }
