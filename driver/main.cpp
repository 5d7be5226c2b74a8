/*
 * Hands the platform's arguments and the standard streams to the driver, whose result becomes the
 * exit code.
 */
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "driver/Driver.h"
#include "platform/Platform.h"

int main(int argc, char** argv) {
    chanmill::platform::useBinaryStandardStreams();
    chanmill::platform::showErrorsInConsole(std::cerr);
    std::ios::sync_with_stdio(false);
    const std::vector<std::string> words = chanmill::platform::arguments(argc, argv);
    // These views point into `words`, which must outlive the run unchanged.
    const std::vector<std::string_view> args(words.begin(), words.end());
    return chanmill::run(args, std::cin, std::cout, std::cerr);
}
