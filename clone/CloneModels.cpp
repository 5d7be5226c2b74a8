// The cable facts of the models, looked up in the registry.

#include "clone/CloneModels.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "models/Registry.h"

namespace chanmill::clone {

namespace {

// Lookups walk the registry on each call and return a pointer to the first matching entry's facts,
// or null. The member pointer `which` picks the kind of cable facts, and descriptors without that
// kind are passed over before `test` sees them. Names are compared with the descriptor's display
// name, codes and answers with the facts themselves. The text helpers below give codes the form
// those answers are matched in.
template <class Facts, class Test>
const Facts* find(const Facts* CableAccess::*which, Test test) {
    for (const ModelDescriptor* m : registeredModels()) {
        const Facts* facts = m->cable.*which;
        if (facts != nullptr && test(*m, *facts)) return facts;
    }
    return nullptr;
}

template <class Test>
const NoCloneModel* findWithout(Test test) {
    // Registered models come first, so a descriptor's entry wins over one in the separate list
    // that also passes the test.
    if (const NoCloneModel* none =
            find(&CableAccess::none,
                 [&](const ModelDescriptor&, const NoCloneModel& facts) { return test(facts); }))
        return none;
    for (const NoCloneModel* m : radiosWithoutModel()) {
        if (test(*m)) return m;
    }
    return nullptr;
}

template <class Facts>
std::vector<const Facts*> everyOne(const Facts* CableAccess::*which) {
    std::vector<const Facts*> all;
    for (const ModelDescriptor* m : registeredModels()) {
        if (m->cable.*which != nullptr) all.push_back(m->cable.*which);
    }
    return all;
}

}  // namespace

std::span<const IcomModel* const> icomModels() {
    // Built on the first call and kept, so the returned span stays valid; a model registered later
    // would not appear in it.
    static const std::vector<const IcomModel*> all = everyOne(&CableAccess::icom);
    return all;
}

std::span<const KenwoodModel* const> kenwoodModels() {
    static const std::vector<const KenwoodModel*> all = everyOne(&CableAccess::kenwood);
    return all;
}

const IcomModel* icomModelNamed(std::string_view displayName) {
    return find(&CableAccess::icom, [&](const ModelDescriptor& m, const IcomModel&) {
        return displayName == m.displayName;
    });
}

const IcomModel* icomModelWithCode(std::span<const unsigned char> code) {
    // std::equal takes its length from the model's code, so a shorter answer would be read past
    // its end.
    if (code.size() < 4) return nullptr;
    return find(&CableAccess::icom, [&](const ModelDescriptor&, const IcomModel& m) {
        return std::equal(m.code.begin(), m.code.end(), code.begin());
    });
}

const KenwoodModel* kenwoodModelNamed(std::string_view displayName) {
    return find(&CableAccess::kenwood, [&](const ModelDescriptor& m, const KenwoodModel&) {
        return displayName == m.displayName;
    });
}

const KenwoodModel* kenwoodModelWithId(std::string_view idText) {
    return find(&CableAccess::kenwood,
                [&](const ModelDescriptor&, const KenwoodModel& m) { return idText == m.idText; });
}

const NoCloneModel* noCloneModelNamed(std::string_view displayName) {
    return findWithout([&](const NoCloneModel& m) { return displayName == m.displayName; });
}

const NoCloneModel* noCloneModelAnswering(std::string_view answer) {
    // An entry with an empty answer must not match an empty query.
    return findWithout(
        [&](const NoCloneModel& m) { return *m.answer != '\0' && answer == m.answer; });
}

// IcomSession looks up noCloneModelAnswering with this text, so case and spacing matter.
std::string codeText(std::span<const unsigned char> code) {
    std::string text;
    char pair[3];
    for (unsigned char b : code) {
        std::snprintf(pair, sizeof pair, "%02X", b);
        text += pair;
    }
    return text;
}

std::string hexBytes(std::span<const unsigned char> bytes, std::size_t most) {
    std::string text;
    char pair[4];
    for (std::size_t i = 0; i < bytes.size() && i < most; ++i) {
        std::snprintf(pair, sizeof pair, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += pair;
    }
    // With `most` 16, 17 bytes give 16 pairs and then the dots.
    if (bytes.size() > most) text += " ...";
    return text;
}

std::size_t writtenBytes(std::span<const WriteRange> ranges) {
    std::size_t bytes = 0;
    // `end` is exclusive: 0x10 to 0x30 counts 32 bytes. Overlapping ranges count twice.
    for (const WriteRange& r : ranges) bytes += r.end - r.start;
    return bytes;
}

}  // namespace chanmill::clone
