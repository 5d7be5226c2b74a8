#pragma once
// An assertion that stays active in every build: it names the expression and
// the source, then ends the run. Only programming errors reach it.

namespace chanmill {
[[noreturn]] void failAssertion(const char* expression, const char* source, int line);
}

#define CHANMILL_ASSERT(expression)      \
    ((expression) ? static_cast<void>(0) \
                  : ::chanmill::failAssertion(#expression, __FILE__, __LINE__))

// An assertion of the debug builds (the sanitizer preset's): for checks on
// paths too hot to test in every build.
#ifdef NDEBUG
#define CHANMILL_DEBUG_ASSERT(expression) static_cast<void>(0)
#else
#define CHANMILL_DEBUG_ASSERT(expression) CHANMILL_ASSERT(expression)
#endif
