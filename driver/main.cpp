#include <iostream>
#include <string_view>
#include <vector>

#include "driver/Driver.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    std::vector<std::string_view> args(argv, argv + argc);
    return chanmill::run(args, std::cin, std::cout, std::cerr);
}
