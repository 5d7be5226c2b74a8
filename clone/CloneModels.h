#pragma once
// The cable facts of the models (models/CableFacts.h), found by the display
// name a model's descriptor gives it, or by how the radio names itself when
// asked (its Icom model code, or the word after "ID " of a Kenwood radio).

#include <span>
#include <string>
#include <string_view>

#include "models/CableFacts.h"

namespace chanmill::clone {

const IcomModel* icomModelNamed(std::string_view displayName);
const IcomModel* icomModelWithCode(std::span<const unsigned char> code);
const KenwoodModel* kenwoodModelNamed(std::string_view displayName);
const KenwoodModel* kenwoodModelWithId(std::string_view idText);
const NoCloneModel* noCloneModelNamed(std::string_view displayName);
const NoCloneModel* noCloneModelAnswering(std::string_view answer);

std::span<const IcomModel* const> icomModels();
std::span<const KenwoodModel* const> kenwoodModels();

// "33900001" for the bytes 33 90 00 01.
std::string codeText(std::span<const unsigned char> code);

// "E6 01": bytes as hex, blank-separated; more than `most` end in "...".
std::string hexBytes(std::span<const unsigned char> bytes, std::size_t most = 16);

// Bytes of all frames of a model's write ranges.
std::size_t writtenBytes(std::span<const WriteRange> ranges);

}  // namespace chanmill::clone
