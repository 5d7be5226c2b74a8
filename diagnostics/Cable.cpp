/*
 * Formats what the user reads while a radio is read or written over its cable, or its channels
 * over CI-V. The functions decide nothing about the transfer: the caller has found the outcome and
 * picks the function, which only chooses the wording and writes to the stream it is handed. Text
 * arguments go through shown() first, since a string_view need not end in a null and %s needs one.
 * No state is kept between calls, so messages that refer to an earlier one ("see above", "listed
 * above", "Before that") depend on the caller's order. Several reports of progress or success
 * return early when quiet(err) holds.
 */
#include "diagnostics/Cable.h"

#include <algorithm>
#include <cstddef>
#include <ostream>

#include "diagnostics/Print.h"

namespace chanmill::diag {

void cableExperimental(std::ostream& err) {
    print(err,
          "--- Reading and writing radios over the cable is experimental: tested against an "
          "emulator, not yet on real radios ---\n");
}

void cableParameters(std::ostream& err, std::string_view option, std::string_view problem) {
    print(err, "*** Parameter error;  %s %s ***\n", shown(option).c_str(),
          shown(problem, kNameLimit).c_str());
}

void portNotOpened(std::ostream& err, std::string_view port) {
    print(err, "*** Unable to open the port '%s' ***\n", shown(port, kNameLimit).c_str());
}

void portFailed(std::ostream& err, std::string_view port) {
    print(err, "*** The port '%s' failed ***\n", shown(port, kNameLimit).c_str());
}

// Indented and without the *** marks because it continues the line portNotOpened() printed. `kind`
// has to bring its own article, as in "a directory", to fit after "It is".
void portNotSerial(std::ostream& err, std::string_view kind) {
    print(err, "  It is %s, not a serial port\n", shown(kind).c_str());
}

// A note and not an error: the read goes on, and a full disk would show only when the file is
// saved.
void roomNotReserved(std::ostream& err, std::string_view reason) {
    print(err,
          "--- Note: no room could be reserved for the file before the read (%s): the disk "
          "may yet be found full at the end ---\n",
          shown(reason, kNameLimit).c_str());
}

// `first` is used only when `heard` is above 0, so a caller that heard nothing can leave out both.
void cableNoAnswer(std::ostream& err, bool kenwood, std::size_t heard, std::string_view first) {
    // Bytes that are no answer point to a wrong speed or another sender on the line, whereas
    // silence points to the cable or the power, so the two cases give different advice.
    if (heard > 0) {
        // The cast is needed because %u reads an unsigned from the variable arguments, and a
        // std::size_t may be wider.
        print(err,
              "*** No answer from the radio at any of the speeds of the %s, but %u bytes that "
              "are none (%s): check the cable, the radio's speed setting, and that nothing else "
              "sends on the line ***\n",
              kenwood ? "TH-D74 and TH-D75" : "radio", static_cast<unsigned>(heard),
              shown(first).c_str());
        return;
    }
    // The chosen text is itself the format string and has no arguments, so a percent sign added to
    // either wording would have to be doubled.
    print(err, kenwood
                   ? "*** No answer from the radio at any of the speeds of the TH-D74 and TH-D75: "
                     "check the cable and that the radio is on ***\n"
                   : "*** No answer from the radio: check the cable, and that the radio is "
                     "on and ready for cloning ***\n");
}

// Kept apart from cableNoAnswer(): an NG proves that the cable, the port and the speed work, which
// leaves the radio's mode as the thing to change.
void cableQueryRefused(std::ostream& err) {
    print(err,
          "*** The radio answered the model query with NG: it is on, but not ready for "
          "cloning; set it to clone mode and try again ***\n");
}

// `kenwood` is the protocol the name selected, and the advice is for an owner of the other family.
// A read into radio.d74 passes true and is told how an Icom file must be named.
void cableFamilyChosenBy(std::ostream& err, std::string_view file, bool kenwood) {
    if (kenwood) {
        print(
            err,
            "--- The file name '%s' chose the protocol of the TH-D74 and TH-D75: an Icom radio is "
            "read into a file whose name ends in .ICF ---\n",
            shown(file, kNameLimit).c_str());
    } else {
        print(
            err,
            "--- The file name '%s' chose Icom clone mode: a Kenwood TH-D74 or TH-D75 is read into "
            "a file whose name does not end in .ICF, such as radio.d74 or radio.d75 ---\n",
            shown(file, kNameLimit).c_str());
    }
}

void cableUnknownModel(std::ostream& err, std::string_view answer) {
    print(err, "*** The radio identifies itself as '%s', which is not a model chanmill knows ***\n",
          shown(answer).c_str());
}

void cableUnsupported(std::ostream& err, std::string_view model, std::string_view reason) {
    print(err, "*** The %s cannot be read or written over its cable: %s ***\n",
          shown(model).c_str(), shown(reason, kNameLimit).c_str());
}

// All four texts have the same type, so the compiler will not catch a swap: the radio's pair comes
// answer first, the file's pair model first.
void cableWrongModel(std::ostream& err, std::string_view radioAnswer, std::string_view radioModel,
                     std::string_view fileModel, std::string_view fileAnswer) {
    // An empty `radioModel` means the radio's answer matched no model with a name, so the raw
    // answer has to stand for it.
    if (radioModel.empty()) {
        print(err, "*** The radio identifies itself as '%s', not as the %s ('%s') ***\n",
              shown(radioAnswer).c_str(), shown(fileModel).c_str(), shown(fileAnswer).c_str());
    } else {
        print(err, "*** The radio is the %s ('%s'), not the %s ('%s') ***\n",
              shown(radioModel).c_str(), shown(radioAnswer).c_str(), shown(fileModel).c_str(),
              shown(fileAnswer).c_str());
    }
}

void cableWrongRevision(std::ostream& err, std::string_view radioRevision, std::string_view model,
                        std::string_view fileRevision) {
    // An empty revision means the radio did not state one, which is worded differently from a
    // mismatch because nothing could be compared.
    if (radioRevision.empty()) {
        print(err,
              "*** The radio does not state its memory revision, which the %s's must match "
              "the file's (%s) before a write; --ignore-revision writes all the same ***\n",
              shown(model).c_str(), shown(fileRevision).c_str());
    } else {
        print(err,
              "*** The radio's memory revision is %s, the file's %s: another memory layout; "
              "--ignore-revision writes all the same ***\n",
              shown(radioRevision).c_str(), shown(fileRevision).c_str());
    }
}

// Sets the file's own header against the revision known for the model, where cableWrongRevision()
// reports on what the radio itself said. With 2 in the file and 1 for the model it reads
// "#MapRev=2 is not the ...'s memory revision 1".
void cableFileRevision(std::ostream& err, int fileRevision, std::string_view model,
                       int modelRevision) {
    print(err,
          "*** The file's #MapRev=%d is not the %s's memory revision %d; --ignore-revision "
          "writes all the same ***\n",
          fileRevision, shown(model).c_str(), modelRevision);
}

// "See above" holds only if the damage was reported before this call.
void cableDamagedFile(std::ostream& err) {
    print(err,
          "*** The file is damaged (see above): a radio is not written from it; read the radio "
          "again, or save the file again where it came from ***\n");
}

void cableWrongSize(std::ostream& err, std::string_view model, unsigned fileBytes,
                    unsigned modelBytes) {
    print(err, "*** The image holds %u bytes, the %s's %u ***\n", fileBytes, shown(model).c_str(),
          modelBytes);
}

// %04X pads to at least four digits and does not cut longer addresses: 0x40 prints as 0x0040,
// 0x12345 in full.
void cableBadFrame(std::ostream& err, uint32_t address, std::string_view bytes) {
    print(err, "*** The radio sent a frame that cannot be decoded (after 0x%04X): %s ***\n",
          address, shown(bytes).c_str());
}

void cableBadChecksum(std::ostream& err, uint32_t address) {
    print(err,
          "*** Checksum error in the radio's data after 0x%04X: the connection garbled it; try "
          "again ***\n",
          address);
}

// The sentence names the address, the size and then the model, so the arguments of print() are in
// another order than the parameters.
void cableOutsideMemory(std::ostream& err, uint32_t address, std::string_view model,
                        unsigned size) {
    print(err,
          "*** The radio sent data at 0x%04X, beyond the %u bytes of the %s memory chanmill "
          "knows (another firmware's memory layout?) ***\n",
          address, size, shown(model).c_str());
}

void cableIncomplete(std::ostream& err, unsigned received, std::string_view model, unsigned size,
                     uint32_t firstMissing, unsigned noise) {
    // The order of the tests matters. Noise comes first because garbled frames also leave gaps,
    // and the noise is then the cause worth naming. Next, more bytes received than the address of
    // the first missing one means data arrived beyond a hole: 512 received with 256 missing first
    // is a gap at 0x0100. With 512 and 512 the data is whole up to its end and merely short.
    if (noise > 0) {
        print(err,
              "*** Noise on the line garbled the radio's data from 0x%04X (%u bytes belonged to "
              "no frame); try again ***\n",
              firstMissing, noise);
    } else if (firstMissing < received) {
        print(err, "*** The radio's data has a gap at 0x%04X ***\n", firstMissing);
    } else {
        print(err,
              "*** The radio ended its data after %u bytes; the %s's memory has %u (another "
              "firmware's memory layout?) ***\n",
              received, shown(model).c_str(), size);
    }
}

// For a radio that fell silent in mid-transfer; one that ended its data itself but sent too little
// belongs to cableIncomplete().
void cableStopped(std::ostream& err, unsigned received, unsigned size, uint32_t address) {
    print(err, "*** The radio stopped sending after %u of %u bytes (at 0x%04X) ***\n", received,
          size, address);
}

void cableTooMuch(std::ostream& err) { print(err, "*** The radio sends without end ***\n"); }

// Relies on a cable that returns what is sent over it, so a frame that does not come back shows a
// lost connection before the radio has said anything.
void cableEchoMissing(std::ostream& err, uint32_t address) {
    print(err,
          "*** The cable stopped echoing: the frame at 0x%04X did not come back; the connection "
          "to the radio was lost ***\n",
          address);
}

// The outcome is open here, unlike in cableRejected(), where the radio did answer and reported a
// failure.
void cableNoVerdict(std::ostream& err) {
    print(err,
          "*** No answer from the radio after the last frame: the write is not confirmed ***\n");
}

void cableRejected(std::ostream& err, std::string_view answer) {
    print(err, "*** The radio reported the write as failed (answer %s) ***\n",
          shown(answer).c_str());
}

void cableBadAnswer(std::ostream& err, std::string_view expected, std::string_view received) {
    // An empty `received` stands for no answer at all. Otherwise the received text is printed
    // before the expected one, the reverse of the parameters.
    if (received.empty()) {
        print(err, "*** The radio did not answer '%s' ***\n", shown(expected).c_str());
    } else {
        print(err, "*** The radio answered '%s' where '%s' was expected ***\n",
              shown(received).c_str(), shown(expected).c_str());
    }
}

// Addresses are padded to five digits here, not four, so block 0x100 appears as 0x00100.
void cableBlockRefused(std::ostream& err, uint32_t address) {
    print(err, "*** The radio did not acknowledge the block at 0x%05X ***\n", address);
}

void cableInterrupted(std::ostream& err) { print(err, "*** Interrupted ***\n"); }

void nothingSaved(std::ostream& err) { print(err, "--- Nothing saved ---\n"); }

// True only while no data has been sent for writing; from then on radioMayBeIncomplete() is the
// message that fits a failure.
void radioUntouched(std::ostream& err) {
    print(err, "--- Nothing written to the radio: its memory is as it was ---\n");
}

void radioMayBeIncomplete(std::ostream& err) {
    print(err,
          "*** The radio's memory may now be incomplete: write the file again (switch the radio "
          "off and on first if it does not answer) ***\n");
}

void readFromRadio(std::ostream& err, unsigned bytes) {
    if (quiet(err)) return;
    print(err, "--- Read %u bytes from the radio ---\n", bytes);
}

void savedFromRadio(std::ostream& err, std::string_view model, std::string_view file) {
    if (quiet(err)) return;
    print(err, "--- %s read into '%s' ---\n", shown(model).c_str(), shown(file).c_str());
}

// Claims that the radio confirmed the write, so it may be called only after that answer. `bytes`
// comes before `frames`, while cableDryRun() takes the two the other way round.
void writtenToRadio(std::ostream& err, std::string_view model, unsigned bytes, unsigned frames) {
    if (quiet(err)) return;
    print(err, "--- Written to the %s: %u bytes in %u frames; the radio reports success ---\n",
          shown(model).c_str(), bytes, frames);
}

void readingBack(std::ostream& err) {
    if (quiet(err)) return;
    print(err, "--- Reading the radio back to compare ---\n");
}

void verified(std::ostream& err, unsigned bytes) {
    if (quiet(err)) return;
    print(err, "--- Verified: the radio holds the file's %u written bytes ---\n", bytes);
}

// `first` has two meanings: the address of the first difference, or the end of the radio's memory
// when `radioByte` is negative. `fileByte` is not printed in the second case.
void verifyDiffers(std::ostream& err, unsigned differing, unsigned compared, unsigned first,
                   int fileByte, int radioByte) {
    if (radioByte < 0) {
        print(err,
              "*** Read back: %u of the %u written bytes differ from the file; the radio's "
              "memory ends at 0x%04X ***\n",
              differing, compared, first);
    } else {
        // Both bytes must lie in 0 to 255 here: %02X shows 10 as 0A, but a negative int would come
        // out as eight digits.
        print(err,
              "*** Read back: %u of the %u written bytes differ from the file, the first at "
              "0x%04X (file %02X, radio %02X) ***\n",
              differing, compared, first, fileByte, radioByte);
    }
}

// Differs from verifyDiffers() in that no comparison took place, so neither success nor damage can
// be claimed.
void writeUnverified(std::ostream& err) {
    print(err,
          "*** The write is unverified: the radio confirmed it, but could not be read back to "
          "compare; read it with --read-radio to check ***\n");
}

// Takes `frames` before `bytes` but prints the bytes first. Both are unsigned, so swapped
// arguments would compile.
void cableDryRun(std::ostream& err, std::string_view model, unsigned frames, unsigned bytes) {
    if (quiet(err)) return;
    print(err,
          "--- Dry run: nothing sent; a write would send the %s %u bytes in %u frames, then "
          "read it back to compare ---\n",
          shown(model).c_str(), bytes, frames);
}

void civRefusedModel(std::ostream& err, std::string_view model, std::string_view reason) {
    print(err, "*** The %s cannot be read or written over CI-V: %s ***\n", shown(model).c_str(),
          shown(reason, kNameLimit).c_str());
}

void civNoAnswer(std::ostream& err, std::string_view model, unsigned address,
                 std::string_view speeds) {
    print(err,
          "*** No answer from the %s at CI-V address %02X (asked at %s baud): check the cable, "
          "that the radio is on, and its CI-V address and speed; --civ-address and --baud "
          "name them ***\n",
          shown(model).c_str(), address, shown(speeds).c_str());
}

void civTransmitting(std::ostream& err, std::string_view model) {
    print(err,
          "*** The %s is transmitting: its channels are read and written only while it "
          "receives ***\n",
          shown(model).c_str());
}

// Marked as a note because an NG leaves the state unknown; civTransmitting() is for a radio known
// to transmit.
void civTransmitUnknown(std::ostream& err) {
    print(err, "--- The radio did not say whether it transmits (it answered NG) ---\n");
}

// "Asked twice" is fixed text, so the request must have been repeated before this is called.
// `what` completes the sentence: "No answer from the radio to the read of channel 101, asked
// twice".
void civNoReply(std::ostream& err, std::string_view what) {
    print(err, "*** No answer from the radio to %s, asked twice: the connection was lost ***\n",
          shown(what).c_str());
}

// `writing` adds that the channel is unchanged, which makes sense only for a refused write; a
// refused read ends after the NG.
void civRefused(std::ostream& err, std::string_view what, bool writing) {
    print(err, "*** The radio refused %s (NG)%s ***\n", shown(what).c_str(),
          writing ? ": it does not take a value of that channel, which is as it was" : "");
}

void civBadRecord(std::ostream& err, std::string_view what, unsigned bytes, std::string_view model,
                  unsigned recordBytes) {
    print(err,
          "*** The radio answered %s with %u bytes, where a channel of the %s has %u: is it "
          "another model? ***\n",
          shown(what).c_str(), bytes, shown(model).c_str(), recordBytes);
}

void civReadDone(std::ostream& err, std::string_view model, unsigned channels, unsigned used) {
    print(err, "--- Read %u channels from the %s: %u in use ---\n", channels, shown(model).c_str(),
          used);
}

// For changes that can be combined; where the two sides cannot be reconciled, civChangedOnBoth()
// reports the channel as left alone.
void civChangedSince(std::ostream& err, unsigned channel) {
    print(err,
          "--- Channel %u changed on the radio since the file was read: the file's changes are "
          "applied to what it holds now ---\n",
          channel);
}

void civChangedOnBoth(std::ostream& err, unsigned channel, CivConflict conflict) {
    // Each phrase has to fit between "Channel 101" and ", so it is left as the radio holds it".
    // changedOverErased has no test of its own but is what remains, so a value added to
    // CivConflict would get its wording until it has a branch here.
    const char* what = conflict == CivConflict::newOverUsed
                           ? "was empty when the file was read and holds a channel now: the "
                             "file's new channel would replace it"
                       : conflict == CivConflict::eraseOverChanged
                           ? "changed on the radio since the file was read: the file would "
                             "erase it"
                           : "was erased on the radio since the file was read: the file would "
                             "bring its old settings back";
    print(err,
          "*** Channel %u %s, so it is left as the radio holds it; read the radio again and "
          "import the CSV into what was read ***\n",
          channel, what);
}

void civOwnForm(std::ostream& err, unsigned channel, std::string_view written,
                std::string_view stored) {
    print(err, "--- Channel %u: the radio stored '%s' as '%s' ---\n", channel,
          shown(written).c_str(), shown(stored).c_str());
}

// Closes the list that civOwnForm() prints field by field, so it has to come after those lines.
void civOwnFormCount(std::ostream& err, unsigned fields) {
    print(err, "--- Fields the radio stored in a form of its own: %u (listed above) ---\n", fields);
}

void civReadBackDiffers(std::ostream& err, unsigned channel, unsigned byte, int written,
                        int stored) {
    // A negative value stands for an empty channel. Negative `stored` means a written channel came
    // back empty, negative `written` that an erased one is still in use. `byte` matters only when
    // both sides hold data, and the stored value is then printed before the written one.
    if (stored < 0) {
        print(err, "*** Channel %u read back empty: the radio did not keep what was written ***\n",
              channel);
    } else if (written < 0) {
        print(err, "*** Channel %u read back in use: the radio did not erase it ***\n", channel);
    } else {
        print(err,
              "*** Channel %u read back differs from what was written: its byte %u is %02X, not "
              "%02X ***\n",
              channel, byte, stored, written);
    }
}

void civWritten(std::ostream& err, std::string_view model, unsigned written, unsigned erased,
                unsigned already) {
    // This print leaves the line open: the count of channels that needed no write may follow, and
    // the last print closes it. A return in between would run the next message into this line.
    print(err,
          "--- Written to the %s: %u channels written and %u erased, each read back and "
          "verified",
          shown(model).c_str(), written, erased);
    if (already > 0) print(err, "; %u already held what the file wants", already);
    print(err, " ---\n");
}

// "Before that" and "the ones after it" refer to the channel where the write stopped, so the
// message about that channel must be printed first.
void civWriteStopped(std::ostream& err, unsigned verified) {
    print(err,
          "--- Before that, %u channels were written and verified; the ones after it are as "
          "they were ---\n",
          verified);
}

// For a write with no known outcome. civWrittenUnverified() is for the case one step further on,
// where the radio answered OK and only the reading back is lacking.
void civWriteUnknown(std::ostream& err, unsigned channel) {
    print(err, "*** Whether channel %u took the write is not known: read the radio to see ***\n",
          channel);
}

void civWrittenUnverified(std::ostream& err, unsigned channel) {
    print(err,
          "*** Channel %u was written (the radio answered OK) but not read back: read the radio "
          "to see what it holds ***\n",
          channel);
}

void civNothingToWrite(std::ostream& err) {
    print(err,
          "--- Nothing to write: the file's channels are as they were read from the radio ---\n");
}

void civNoSuchChannel(std::ostream& err, unsigned channel, std::string_view model) {
    print(err, "*** The file holds a channel %u, which the %s does not have ***\n", channel,
          shown(model).c_str());
}

// The counts are conditional because nothing is sent, so the radio's present channels are not
// known and a later change there could alter what a write does.
void civDryRun(std::ostream& err, std::string_view model, unsigned written, unsigned erased) {
    print(err,
          "--- Dry run: nothing sent; if the %s still holds what the file was read from, a "
          "write changes %u channels and erases %u, each read first and read back after ---\n",
          shown(model).c_str(), written, erased);
}

void cableProgress(std::ostream& err, std::string_view what, unsigned done, unsigned total,
                   bool last) {
    if (quiet(err)) return;
    constexpr int kBar = 30;
    // A total of 0 counts as finished and avoids a division by zero. The cap at 100 keeps `filled`
    // within kBar when `done` exceeds `total`; without it the padding width below could turn
    // negative. The product done * 100 has to fit in an unsigned.
    const unsigned percent = total == 0 ? 100 : std::min(done * 100 / total, 100u);
    // Rounds down, so the bar is full only at 100 percent: 300 of 400 gives 75 percent and 75 * 30
    // / 100 = 22 marks, leaving 8 blanks. It is an int because the * in a printf width or
    // precision reads one.
    const int filled = static_cast<int>(percent * kBar / 100);
    // The carriage return goes back to the start of the line so that the next call draws over this
    // one. That works because the label, bar and percentage are padded to fixed widths; a label
    // longer than nine characters shifts the rest. The precision takes the first `filled` marks of
    // the literal, which therefore needs at least kBar of them. Without `last` the line stays
    // open, and other output would land on it.
    print(err, "\r%-9s [%.*s%*s] %3u%%%s", shown(what).c_str(), filled,
          "##############################", kBar - filled, "", percent, last ? "\n" : "");
}

}  // namespace chanmill::diag
