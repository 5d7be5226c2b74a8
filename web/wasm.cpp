// The page's way into chanmill: the command line's own `run`, given its
// arguments, standard input as bytes, and standard output and error caught as
// bytes. The files it names live in the in-memory file system, where the page
// puts the opened image and takes the written one from. Beside it, what the
// page offers in a cell: each column's value list and text width, from the
// model's own tables.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "csv/CsvColumn.h"
#include "driver/Driver.h"
#include "driver/Loader.h"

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
    // One copy of the whole input, not one call per byte.
    std::string bytes(input["length"].as<std::size_t>(), '\0');
    val(emscripten::typed_memory_view(bytes.size(), reinterpret_cast<unsigned char*>(bytes.data())))
        .call<void>("set", input);
    std::istringstream in(std::move(bytes));
    std::ostringstream out;
    std::ostringstream err;
    const int code = chanmill::run(views, in, out, err);
    val result = val::object();
    result.set("code", code);
    result.set("out", bytesOf(out.str()));
    result.set("err", bytesOf(err.str()));
    return result;
}

// columns(name) -> [{name, values: [...], width, accepts}], or null when the
// image does not load: per column its value list (empty but for a list), the
// characters a text column holds (0 for the others) and what it accepts.
val describeColumns(std::string name) {
    std::ifstream file(name, std::ios::binary);
    std::ostringstream ignored;
    const auto radio = chanmill::loadImage(file, chanmill::imageFormOf(name), ignored);
    if (!radio) return val::null();
    val columns = val::array();
    for (const chanmill::CsvColumn* c = radio->columnTable(); c->name != nullptr; ++c) {
        const chanmill::ColumnRule rule = chanmill::ruleOf(*radio, *c, 0);
        val column = val::object();
        column.set("name", std::string(c->name));
        column.set("values", val::array(radio->columnValues(*c)));
        column.set("width", static_cast<int>(rule.maxLength));
        column.set("accepts", rule.text);
        columns.call<void>("push", column);
    }
    return columns;
}

}  // namespace

EMSCRIPTEN_BINDINGS(chanmill) {
    emscripten::function("run", &runChanmill);
    emscripten::function("columns", &describeColumns);
}
