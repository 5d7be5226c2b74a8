#pragma once
// Reading and writing a radio over its programming cable, and memory
// channels over CI-V.

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "diagnostics/Output.h"

namespace chanmill::diag {

void cableExperimental(std::ostream& err);
void cableParameters(std::ostream& err, std::string_view option, std::string_view problem);
void portNotOpened(std::ostream& err, std::string_view port);
void portFailed(std::ostream& err, std::string_view port);
// The second line after portNotOpened: the name is no serial port but `kind`.
void portNotSerial(std::ostream& err, std::string_view kind);
// The file a radio is read into could have no room reserved before the read.
void roomNotReserved(std::ostream& err, std::string_view reason);
// `heard` bytes came all the same (the first of them `first`, as hex), none
// an answer.
void cableNoAnswer(std::ostream& err, bool kenwood, std::size_t heard = 0,
                   std::string_view first = {});
void cableQueryRefused(std::ostream& err);
// After no answer: the file name chose the protocol a read speaks.
void cableFamilyChosenBy(std::ostream& err, std::string_view file, bool kenwood);
void cableUnknownModel(std::ostream& err, std::string_view answer);
void cableUnsupported(std::ostream& err, std::string_view model, std::string_view reason);
void cableWrongModel(std::ostream& err, std::string_view radioAnswer, std::string_view radioModel,
                     std::string_view fileModel, std::string_view fileAnswer);
void cableWrongRevision(std::ostream& err, std::string_view radioRevision, std::string_view model,
                        std::string_view fileRevision);
void cableFileRevision(std::ostream& err, int fileRevision, std::string_view model,
                       int modelRevision);
void cableDamagedFile(std::ostream& err);
void cableWrongSize(std::ostream& err, std::string_view model, unsigned fileBytes,
                    unsigned modelBytes);
void cableBadFrame(std::ostream& err, uint32_t address, std::string_view bytes);
void cableBadChecksum(std::ostream& err, uint32_t address);
void cableOutsideMemory(std::ostream& err, uint32_t address, std::string_view model, unsigned size);
// `noise`: bytes that belonged to no frame while the data came.
void cableIncomplete(std::ostream& err, unsigned received, std::string_view model, unsigned size,
                     uint32_t firstMissing, unsigned noise);
void cableStopped(std::ostream& err, unsigned received, unsigned size, uint32_t address);
void cableTooMuch(std::ostream& err);
void cableEchoMissing(std::ostream& err, uint32_t address);
void cableNoVerdict(std::ostream& err);
void cableRejected(std::ostream& err, std::string_view answer);
void cableBadAnswer(std::ostream& err, std::string_view expected, std::string_view received);
void cableBlockRefused(std::ostream& err, uint32_t address);
void cableInterrupted(std::ostream& err);
void nothingSaved(std::ostream& err);
void radioUntouched(std::ostream& err);
void radioMayBeIncomplete(std::ostream& err);
void readFromRadio(std::ostream& err, unsigned bytes);
void savedFromRadio(std::ostream& err, std::string_view model, std::string_view file);
void writtenToRadio(std::ostream& err, std::string_view model, unsigned bytes, unsigned frames);
void readingBack(std::ostream& err);
void verified(std::ostream& err, unsigned bytes);
// `radioByte` -1: the radio's memory ended before.
void verifyDiffers(std::ostream& err, unsigned differing, unsigned compared, unsigned first,
                   int fileByte, int radioByte);
void writeUnverified(std::ostream& err);
void cableDryRun(std::ostream& err, std::string_view model, unsigned frames, unsigned bytes);
// The progress bar (on a terminal only): redrawn in place; `last` ends its line.
// ---- Memory channels over CI-V. `what` is a request in words: "the read of
// channel 101".
void civRefusedModel(std::ostream& err, std::string_view model, std::string_view reason);
void civNoAnswer(std::ostream& err, std::string_view model, unsigned address,
                 std::string_view speeds);
void civTransmitting(std::ostream& err, std::string_view model);
void civTransmitUnknown(std::ostream& err);
void civNoReply(std::ostream& err, std::string_view what);
void civRefused(std::ostream& err, std::string_view what, bool writing);
void civBadRecord(std::ostream& err, std::string_view what, unsigned bytes, std::string_view model,
                  unsigned recordBytes);
void civReadDone(std::ostream& err, std::string_view model, unsigned channels, unsigned used);
void civChangedSince(std::ostream& err, unsigned channel);
// What the file would do to a channel changed on the radio since the read.
enum class CivConflict { newOverUsed, eraseOverChanged, changedOverErased };
void civChangedOnBoth(std::ostream& err, unsigned channel, CivConflict conflict);
void civOwnForm(std::ostream& err, unsigned channel, std::string_view written,
                std::string_view stored);
void civOwnFormCount(std::ostream& err, unsigned fields);
void civReadBackDiffers(std::ostream& err, unsigned channel, unsigned byte, int written,
                        int stored);
void civWritten(std::ostream& err, std::string_view model, unsigned written, unsigned erased,
                unsigned already);
void civWriteStopped(std::ostream& err, unsigned verified);
void civWriteUnknown(std::ostream& err, unsigned channel);
void civWrittenUnverified(std::ostream& err, unsigned channel);
void civNothingToWrite(std::ostream& err);
void civNoSuchChannel(std::ostream& err, unsigned channel, std::string_view model);
void civDryRun(std::ostream& err, std::string_view model, unsigned written, unsigned erased);

void cableProgress(std::ostream& err, std::string_view what, unsigned done, unsigned total,
                   bool last);

}  // namespace chanmill::diag
