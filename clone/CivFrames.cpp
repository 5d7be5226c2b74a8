/*
 * Builds the frames the controller sends, putting five bytes around the body: 1C 00 for address A2
 * becomes FE FE A2 E0 1C 00 FD.
 */
#include "clone/CivFrames.h"

#include <algorithm>

namespace chanmill::clone::civbus {

std::vector<unsigned char> request(unsigned char radio, std::span<const unsigned char> body) {
    std::vector<unsigned char> frame(body.size() + 5);
    frame[0] = kPreamble;
    frame[1] = kPreamble;
    frame[2] = radio;
    frame[3] = kController;
    std::copy(body.begin(), body.end(), frame.begin() + 4);
    frame.back() = kFrameEnd;
    return frame;
}

}  // namespace chanmill::clone::civbus
