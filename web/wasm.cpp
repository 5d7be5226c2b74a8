// The page's way into chanmill: the command line's own `run`, given its
// arguments, standard input as bytes, and standard output and error caught as
// bytes; and the same on the open file kept loaded between runs (OpenFile).
// The files it names live in the in-memory file system, where the page puts
// the opened image and takes the written one from. Beside it, what the page
// offers in a cell: each column's value list and text width, from the model's
// own tables. And the cable: the command line's own read and write jobs,
// which the page's port shim drives over Web Serial.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "clone/CivJob.h"
#include "clone/CloneJob.h"
#include "csv/CsvEngine.h"
#include "diagnostics/Diagnostics.h"
#include "driver/Cable.h"
#include "driver/Driver.h"
#include "driver/ImageSession.h"
#include "image/Loader.h"
#include "lists/Lists.h"
#include "models/CivRadios.h"
#include "radio/Column.h"

namespace {

using emscripten::val;

// A copy in JavaScript's memory, so that it outlives a growth of the heap.
val bytesOf(const std::string& text) {
    const auto view = emscripten::typed_memory_view(
        text.size(), reinterpret_cast<const unsigned char*>(text.data()));
    return val::global("Uint8Array").new_(val(view));
}

// A copy of a Uint8Array in the WebAssembly's memory, in one call.
std::string stringOf(val bytes) {
    std::string copy(bytes["length"].as<std::size_t>(), '\0');
    val(emscripten::typed_memory_view(copy.size(), reinterpret_cast<unsigned char*>(copy.data())))
        .call<void>("set", bytes);
    return copy;
}

// {code, out, err}
val runResult(int code, const std::ostringstream& out, const std::ostringstream& err) {
    val result = val::object();
    result.set("code", code);
    result.set("out", bytesOf(out.str()));
    result.set("err", bytesOf(err.str()));
    return result;
}

// run(["chanmill", ...], Uint8Array) -> {code, out, err}
val runChanmill(val args, val input) {
    const std::vector<std::string> texts = emscripten::vecFromJSArray<std::string>(args);
    const std::vector<std::string_view> views(texts.begin(), texts.end());
    std::istringstream in(stringOf(input));
    std::ostringstream out;
    std::ostringstream err;
    const int code = chanmill::run(views, in, out, err);
    return runResult(code, out, err);
}

// Per column of `radio`: {name, values: [...], width, accepts}: its value
// list (empty but for a list), the characters a text column holds (0 for the
// others) and what it accepts.
val columnsOf(chanmill::Radio& radio) {
    val columns = val::array();
    for (const chanmill::CsvColumn& c : radio.columnTable()) {
        const chanmill::ColumnRule rule = c.rule(radio, 0);
        val column = val::object();
        column.set("name", std::string(c.name));
        column.set("values", val::array(radio.columnValues(c)));
        column.set("width", static_cast<int>(rule.maxLength));
        column.set("accepts", rule.text);
        columns.call<void>("push", column);
    }
    return columns;
}

const char* resultName(chanmill::LineResult result) {
    static const char* const kNames[] = {"changed", "unchanged", "refused", "warned", "cut"};
    return kNames[static_cast<int>(result)];
}

// What an import did to each line: [{line, channel (null: none), result,
// column, cell, text}], the last three for refused, warned and cut lines
// (text: the rule, the warning, or the text stored).
val outcomesOf(const chanmill::ImportReport& report) {
    val outcomes = val::array();
    for (const chanmill::LineOutcome& o : report.outcomes) {
        val outcome = val::object();
        outcome.set("line", o.line);
        outcome.set("channel", o.channel == chanmill::kNoChannel ? val::null() : val(o.channel));
        outcome.set("result", std::string(resultName(o.result)));
        if (o.detail != chanmill::kNoDetail && o.detail < report.details.size()) {
            const chanmill::OutcomeDetail& d = report.details[o.detail];
            outcome.set("column", d.column);
            outcome.set("cell", d.cell);
            outcome.set("text", d.text);
        }
        outcomes.call<void>("push", outcome);
    }
    return outcomes;
}

// The whole file in one read.
std::string fileBytes(const std::string& name) {
    std::ifstream file(name, std::ios::binary | std::ios::ate);
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : 0;
    std::string bytes(static_cast<std::size_t>(std::max<std::streamoff>(size, 0)), '\0');
    file.seekg(0);
    file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

val rangeOf(const std::string& before, const std::string& after, std::size_t at,
            std::size_t beforeLength, std::size_t afterLength) {
    val range = val::object();
    range.set("at", static_cast<double>(at));
    range.set("before", bytesOf(before.substr(at, beforeLength)));
    range.set("after", bytesOf(after.substr(at, afterLength)));
    return range;
}

// Where `after` differs from `before`: [{at, before, after}], as the page's
// history keeps a change (web/history.js): files of one length in places
// (differences closer than 16 bytes make one range), others in the one
// stretch between their common beginning and end.
val rangesBetween(const std::string& before, const std::string& after) {
    constexpr std::size_t kGap = 16;
    val ranges = val::array();
    if (before.size() != after.size()) {
        const std::size_t shorter = std::min(before.size(), after.size());
        std::size_t start = 0;
        while (start < shorter && before[start] == after[start]) ++start;
        std::size_t end = 0;
        while (end < shorter - start &&
               before[before.size() - 1 - end] == after[after.size() - 1 - end])
            ++end;
        ranges.call<void>("push", rangeOf(before, after, start, before.size() - start - end,
                                          after.size() - start - end));
        return ranges;
    }
    const std::size_t n = before.size();
    for (std::size_t i = 0; i < n;) {
        // Whole blocks first: most of an image is unchanged.
        constexpr std::size_t kBlock = 64;
        if (i + kBlock <= n && std::memcmp(before.data() + i, after.data() + i, kBlock) == 0) {
            i += kBlock;
            continue;
        }
        if (before[i] == after[i]) {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        for (std::size_t j = end; j < n && j - end < kGap; ++j) {
            if (before[j] != after[j]) end = j + 1;
        }
        ranges.call<void>("push", rangeOf(before, after, i, end - i, end - i));
        i = end;
    }
    return ranges;
}

// The page's open file, kept loaded between the runs on it: each run is the
// command line's on that file (chanmill::ImageSession).
class OpenFile {
  public:
    // open(name) -> {ok, err, failure}: the file `name` of the current
    // folder, loaded; `failure` says why it did not load, where the loader
    // knows ("header", "tooLarge", "dataLine", "unrecognised"; else "").
    val open(std::string name) {
        std::ostringstream err;
        val result = val::object();
        name_ = name;
        const bool ok = session_.open(name, err);
        result.set("ok", ok);
        result.set("err", bytesOf(err.str()));
        static const char* const kFailures[] = {"", "header", "tooLarge", "dataLine"};
        const chanmill::LoadReport& loaded = session_.loaded();
        result.set("failure", std::string(ok ? ""
                                          : loaded.unrecognised
                                              ? "unrecognised"
                                              : kFailures[static_cast<int>(loaded.failure)]));
        bytes_ = fileBytes(name_);
        return result;
    }

    // run(["chanmill", ...], Uint8Array) -> {code, out, err, outcomes,
    // ranges, rows}: for an import of channels, the outcomes of its lines
    // (else an empty list); when it wrote the file, where the file's bytes
    // changed (`ranges`, else null) and the export's rows of the channels
    // whose bytes changed (`rows`: [{channel, line (null: not in use)}]), the
    // only rows an import changes.
    val run(val args, val input) {
        const std::vector<std::string> texts = emscripten::vecFromJSArray<std::string>(args);
        const std::vector<std::string_view> views(texts.begin(), texts.end());
        std::istringstream in(stringOf(input));
        std::ostringstream out;
        std::ostringstream err;
        chanmill::ImportReport imported;
        const int code = session_.run(views, in, out, err, &imported);
        val result = runResult(code, out, err);
        result.set("outcomes", outcomesOf(imported));
        result.set("ranges", val::null());
        result.set("rows", val::null());
        if (!session_.wrote()) return result;
        std::string written = fileBytes(name_);
        result.set("ranges", rangesBetween(bytes_, written));
        bytes_ = std::move(written);
        // Only an import of channels says which channels it changed.
        if (!imported.changed.empty()) result.set("rows", changedRows(imported));
        return result;
    }

    // unnamed([numbers]) -> [{channel, column, text}]: each value those
    // channels hold (every used channel's, for null) that has no name, in
    // the text the export writes for it: what the export says of them, as
    // data.
    val unnamed(val numbers) {
        chanmill::Radio& radio = session_.model();
        const std::span<const chanmill::CsvColumn> table = radio.columnTable();
        const uint32_t first = radio.firstChannelNumber();
        std::vector<uint32_t> channels;
        if (numbers.isNull()) {
            for (uint32_t ch = 0; ch < radio.channelCount(); ++ch) channels.push_back(ch);
        } else {
            for (const int32_t n : emscripten::vecFromJSArray<int32_t>(numbers)) {
                const int64_t index = int64_t{n} - first;
                if (index >= 0 && index < int64_t{radio.channelCount()})
                    channels.push_back(static_cast<uint32_t>(index));
            }
        }
        val found = val::array();
        std::array<char, 1024> text{};
        for (const uint32_t ch : channels) {
            if (!table[0].format(radio, ch, {})) continue;
            for (const chanmill::CsvColumn& c : table.subspan(1)) {
                text[0] = '\0';
                if (c.format(radio, ch, text)) continue;
                val value = val::object();
                value.set("channel", ch + first);
                value.set("column", std::string(c.name));
                value.set("text", std::string(text.data()));
                found.call<void>("push", value);
            }
        }
        return found;
    }

    // After the file was written from the page (undo, redo).
    bool reload() {
        bytes_ = fileBytes(name_);
        return session_.reload();
    }

    val columns() { return columnsOf(session_.model()); }

    // {model, comment}: the model and the comment its image keeps now, the
    // comment as the command line shows it.
    val found() {
        const chanmill::FoundModel found = chanmill::foundModel(session_.model());
        val result = val::object();
        result.set("model", found.name);
        result.set("comment", chanmill::diag::shown(found.comment));
        return result;
    }

    // {first, count}: the channel numbers the model has.
    val channels() {
        val range = val::object();
        range.set("first", session_.model().firstChannelNumber());
        range.set("count", session_.model().channelCount());
        return range;
    }

    // listColumns(kind) -> [{name, values, width, accepts}] of a `--list=` list.
    val listColumns(std::string kind) {
        val columns = val::array();
        const auto named = chanmill::listKindNamed(kind);
        if (!named) return columns;
        for (const chanmill::ListColumn& c : chanmill::listColumns(session_.model(), *named)) {
            val column = val::object();
            column.set("name", c.name);
            column.set("values", val::array(c.rule.values));
            column.set("width", static_cast<int>(c.rule.maxLength));
            column.set("accepts", c.rule.text);
            columns.call<void>("push", column);
        }
        return columns;
    }

  private:
    val changedRows(const chanmill::ImportReport& imported) {
        chanmill::Radio& radio = session_.model();
        val rows = val::array();
        std::string line;
        for (uint32_t ch = 0; ch < imported.changed.size(); ++ch) {
            if (!imported.changed[ch]) continue;
            val row = val::object();
            row.set("channel", ch + radio.firstChannelNumber());
            row.set("line", exportRow(radio, ch, line) ? val(line) : val::null());
            rows.call<void>("push", row);
        }
        return rows;
    }

    chanmill::ImageSession session_;
    std::string name_;
    std::string bytes_;  // the file as the session last wrote or read it
};

// A read or a write of a radio, stepped by the page's port shim exactly as
// driver/Cable.cpp steps it over a system port: next() says what to do with
// the port, received() and timedOut() say what came of a wait.
class CableJob {
  public:
    // reading(radio): "icom" reads an Icom radio in clone mode, "kenwood" a
    // TH-D74 or TH-D75, a CI-V radio's name ("IC-9700") its channels into a snapshot.
    static std::unique_ptr<CableJob> reading(std::string radio) {
        auto cable = std::make_unique<CableJob>();
        const chanmill::clone::Timing timing;
        if (const chanmill::civ::CivModel* civ = chanmill::civ::civModelNamed(radio)) {
            if (civ->runs.empty()) {
                chanmill::diag::civRefusedModel(cable->err_, civ->displayName, civ->refusal);
                return cable;
            }
            cable->civRead_ = std::make_unique<chanmill::clone::CivReadJob>(
                *civ, chanmill::clone::CivLine{}, timing, cable->err_);
            cable->job_ = cable->civRead_.get();
            return cable;
        }
        cable->read_ = std::make_unique<chanmill::clone::ReadJob>(
            radio == "kenwood" ? chanmill::clone::Family::kenwood : chanmill::clone::Family::icom,
            timing, cable->err_);
        cable->job_ = cable->read_.get();
        return cable;
    }

    // writing(name): writes the image file `name` (a snapshot channel by
    // channel); ready() is false when it cannot be written, or a snapshot
    // changes nothing, and messages() says why.
    static std::unique_ptr<CableJob> writing(std::string name) {
        auto cable = std::make_unique<CableJob>();
        std::ifstream file(name, std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                               std::istreambuf_iterator<char>());
        if (chanmill::civ::snapshot::modelOf(bytes) != nullptr) {
            cable->civWrite_ = chanmill::clone::CivWriteJob::create(bytes, {}, {}, cable->err_);
            if (cable->civWrite_ && !cable->civWrite_->nothingToWrite())
                cable->job_ = cable->civWrite_.get();
            return cable;
        }
        file.clear();
        file.seekg(0);
        cable->write_ =
            chanmill::cableWriteJob(file, chanmill::imageFormOf(name), {},
                                    chanmill::clone::Timing{}, cable->err_, cable->err_);
        cable->job_ = cable->write_.get();
        return cable;
    }

    // CI-V: the port keeps RTS low (some interfaces key the transmitter on it).
    bool quietRts() const { return civRead_ != nullptr || civWrite_ != nullptr; }

    bool ready() const { return job_ != nullptr; }

    // {kind, bytes, baud, milliseconds}; kind is the step's name.
    val next() {
        using Kind = chanmill::clone::Step::Kind;
        const chanmill::clone::Step step = job_->next();
        static const char* const kKinds[] = {"send", "setSpeed", "wait", "done", "failed"};
        val result = val::object();
        result.set("kind", std::string(kKinds[static_cast<int>(step.kind)]));
        if (step.kind == Kind::send) {
            result.set("bytes", bytesOf(std::string(step.bytes.begin(), step.bytes.end())));
        }
        result.set("baud", step.baud);
        result.set("milliseconds", step.milliseconds);
        return result;
    }

    void received(val bytes) {
        std::vector<unsigned char> copy(bytes["length"].as<std::size_t>());
        val(emscripten::typed_memory_view(copy.size(), copy.data())).call<void>("set", bytes);
        job_->received(copy);
    }

    void timedOut() { job_->timedOut(); }
    // The port failed, or the user stopped: the job ends in order.
    void abort(bool portLost) {
        job_->abort(portLost ? chanmill::clone::Failure::portLost
                             : chanmill::clone::Failure::interrupted);
    }

    // {phase, done, total}
    val progress() const {
        static const char* const kPhases[] = {"reading", "writing", "verifying"};
        val result = val::object();
        result.set("phase", std::string(kPhases[static_cast<int>(job_->phase())]));
        result.set("done", job_->progress().done);
        result.set("total", job_->progress().total);
        return result;
    }

    // What the job has said since the last call, as bytes.
    val messages() {
        val text = bytesOf(err_.str());
        err_.str("");
        return text;
    }

    bool mayBeIncomplete() const { return job_ != nullptr && job_->radioMayBeIncomplete(); }
    // After `failed`: nothing answered on the port (a cable, a radio not in
    // clone mode, or another radio than the one chosen).
    bool noAnswer() const {
        return job_ != nullptr && job_->failure().failure == chanmill::clone::Failure::noAnswer;
    }
    // After a read: the image file and its model.
    val file() const {
        if (civRead_) return bytesOf(std::string(civRead_->file().begin(), civRead_->file().end()));
        return bytesOf(read_ ? read_->file() : std::string());
    }
    std::string model() const {
        if (civRead_) return civRead_->modelName();
        return read_ ? read_->modelName() : "";
    }

  private:
    std::ostringstream err_;
    std::unique_ptr<chanmill::clone::ReadJob> read_;
    std::unique_ptr<chanmill::clone::WriteJob> write_;
    std::unique_ptr<chanmill::clone::CivReadJob> civRead_;
    std::unique_ptr<chanmill::clone::CivWriteJob> civWrite_;
    chanmill::clone::Job* job_ = nullptr;
};

}  // namespace

EMSCRIPTEN_BINDINGS(chanmill) {
    emscripten::function("run", &runChanmill);
    emscripten::class_<OpenFile>("OpenFile")
        .constructor<>()
        .function("open", &OpenFile::open)
        .function("run", &OpenFile::run)
        .function("reload", &OpenFile::reload)
        .function("columns", &OpenFile::columns)
        .function("found", &OpenFile::found)
        .function("channels", &OpenFile::channels)
        .function("unnamed", &OpenFile::unnamed)
        .function("listColumns", &OpenFile::listColumns);
    emscripten::class_<CableJob>("CableJob")
        .class_function("reading", &CableJob::reading)
        .class_function("writing", &CableJob::writing)
        .function("ready", &CableJob::ready)
        .function("quietRts", &CableJob::quietRts)
        .function("next", &CableJob::next)
        .function("received", &CableJob::received)
        .function("timedOut", &CableJob::timedOut)
        .function("abort", &CableJob::abort)
        .function("progress", &CableJob::progress)
        .function("messages", &CableJob::messages)
        .function("mayBeIncomplete", &CableJob::mayBeIncomplete)
        .function("noAnswer", &CableJob::noAnswer)
        .function("file", &CableJob::file)
        .function("model", &CableJob::model);
}
