#pragma once
// An assertion that stays active in every build: it names the expression and
// the source, then ends the run. Only programming errors reach it.

namespace chanmill {
[[noreturn]] void failAssertion(const char* expression, const char* source, int line);
}

#define CHANMILL_ASSERT(expression)      \
    ((expression) ? static_cast<void>(0) \
                  : ::chanmill::failAssertion(#expression, __FILE__, __LINE__))
