#pragma once
// What every fuzz target checks, and the scratch files it reads its input from. A broken
// invariant prints what broke and aborts, so that libFuzzer keeps the input as a crash and
// the replay test (fuzz_regressions) fails on it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Errors.h"

namespace fitrex::fuzz {

[[noreturn]] void Violation(std::string_view what);

} // namespace fitrex::fuzz

// Checks an invariant; the text of the report is built only when it broke (the checks run
// thousands of times for each input).
#define FUZZ_REQUIRE(holds, what)                                                                                      \
    do {                                                                                                               \
        if (!(holds))                                                                                                  \
            ::fitrex::fuzz::Violation(what);                                                                           \
    } while (false)

namespace fitrex::fuzz {

// A path in a folder of this process's own (made at the first call in /dev/shm, or the
// temporary folder, and removed when the process ends, also by a crash, a timeout or a kill).
std::string ScratchPath(std::string_view name);

// Writes the input's bytes to the scratch file `name` and returns its path.
std::string WriteScratchFile(std::string_view name, const std::uint8_t* data, std::size_t size);

// An error that ended an action carries the text the application's error box is specified
// to show: a conversion message "'...' is not a valid floating point value" (or "integer
// value"), a file error naming what failed ("Cannot ... file \"...\". <reason>"), or one of
// the three floating-point messages.
void RequireSpecifiedErrorText(const Error& error);

// The same for an error's text alone (where its type is gone, as in the batch tool's
// messages).
bool IsSpecifiedErrorText(std::string_view text);

// True when the text holds the general or fixed number form of a value that is not finite
// ("NAN", "INF"), which no text of the program may show.
bool HoldsNonFiniteNumber(std::string_view text);

} // namespace fitrex::fuzz
