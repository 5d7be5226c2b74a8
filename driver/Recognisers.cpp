// The recognisers of both image forms, in the order they are tried. Every
// test is an exact length (and, for hex clone files, an exact model code), so
// at most one recogniser of a list accepts an image. A binary image of a
// length alone could be anything: each also checks what its files begin with.

#include "driver/Loader.h"
#include "models/Ic2820.h"
#include "models/Ic7300.h"
#include "models/Ic9Xd.h"
#include "models/IcR6.h"
#include "models/Id1.h"
#include "models/Id800.h"
#include "models/Id880.h"
#include "models/IdDr.h"
#include "models/ThD74.h"

namespace chanmill {

namespace {

const Recogniser kBinary[] = {
    {"Icom IC-7300", nullptr, 8224, &makeModel<Ic7300>, &Ic7300::recognises},
    {"Kenwood TH-D74", nullptr, 500736, &makeModel<ThD74>, &ThD74::recognises},
    {"Kenwood TH-D74 (SD card settings file)", nullptr, 327936, &makeModel<ThD74SdCard>,
     &ThD74::recognises},
};

const Recogniser kHexClone[] = {
    {"Icom ID-1", "25060000", 5039, &makeModel<Id1>, nullptr},
    {"Icom ID-800H", "27880200", 16384, &makeModel<Id800>, nullptr},
    {"Icom IC-91A/D", "28880000", 44944, &makeModel<Ic91d>, nullptr},
    {"Icom IC-92AD", "30660000", 47600, &makeModel<Ic92d>, nullptr},
    {"Icom IC-80AD", "31550001", 62976, &makeModel<Ic80d>, nullptr},
    {"Icom ID-880H", "31670001", 62976, &makeModel<Id880>, nullptr},
    {"Icom IC-2820H", "29700001", 44224, &makeModel<Ic2820>, nullptr},
    {"Icom ID-31", "33220001", 87296, &makeModel<Id31>, nullptr},
    {"Icom ID-51", "33900001", 129856, &makeModel<Id51>, nullptr},
    {"Icom ID-51+", "33900002", 129856, &makeModel<Id51p>, nullptr},
    {"Icom ID-51++", "33900003", 129856, &makeModel<Id51p2>, nullptr},
    {"Icom ID-5100", "34840001", 172928, &makeModel<Id5100>, nullptr},
    {"Icom IC-R6", "32500001", 28256, &makeModel<IcR6>, nullptr},
};

}  // namespace

std::span<const Recogniser> binaryRecognisers() { return kBinary; }
std::span<const Recogniser> hexCloneRecognisers() { return kHexClone; }

}  // namespace chanmill
