// How fast poems are read: the first touch of the compiled-in tone table in a
// fresh process, a look-up of every character it holds, and ReadPoem on each
// poem of a file (poems separated by form feeds), repeated.
//
//   poetry_bench POEMS_FILE [ROUNDS]     default 20 rounds

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "poetry/ReadPoem.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

// The duration counts in doubles, so fractions of a millisecond survive.
double Since(Clock::time_point start) {
    return Milliseconds(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace sonvale::poetry;
    if (argc < 2) {
        std::fprintf(stderr, "usage: poetry_bench POEMS_FILE [ROUNDS]\n");
        return 2;
    }
    // This must stay the first look-up in the process; an earlier one would already have touched
    // the table, and the figure would no longer show the cost of a cold start.
    auto start = Clock::now();
    const bool found = LookUpCharacter(U'東').has_value();
    const double firstTouch = Since(start);

    start = Clock::now();
    std::size_t known = 0;
    // The end is exclusive: 0x2F000 = 192512 code points are tried, and those without an entry
    // cost time as well.
    for (char32_t c = 0x3400; c < 0x32400; ++c) {
        known += LookUpCharacter(c).has_value() ? 1u : 0u;
    }
    const double everyCharacter = Since(start);

    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::vector<std::string> poems;
    std::string all = buffer.str();
    // Without a further form feed, find returns npos and min cuts it to the end of the text.
    // "a\fb" gives two poems; a form feed at the very end adds none, but two in a row add an empty
    // one. An unreadable file leaves the list empty.
    for (std::size_t begin = 0; begin < all.size();) {
        const std::size_t end = std::min(all.find('\f', begin), all.size());
        poems.push_back(all.substr(begin, end - begin));
        begin = end + 1;
    }
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 20;
    std::vector<double> times;
    std::size_t read = 0;
    Poem poem;
    ReadProblem problem;
    for (int round = 0; round < rounds; ++round) {
        for (const std::string& text : poems) {
            const auto poemStart = Clock::now();
            read += ReadPoem(text, {}, poem, problem) ? 1u : 0u;
            times.push_back(Since(poemStart));
        }
    }
    // Both the percentiles and the maximum, taken from the back, rely on this order.
    std::sort(times.begin(), times.end());
    double total = 0;
    for (const double t : times) {
        total += t;
    }
    // With 200 times, a share of 0.5 picks index 100; min keeps a share of 1 inside the list. On
    // an empty list size() - 1 would wrap around, so the callers below test for that first.
    const auto at = [&](double share) {
        return times[std::min(times.size() - 1,
                              static_cast<std::size_t>(share * static_cast<double>(times.size())))];
    };
    std::printf(
        "table: first look-up %.3f ms (%s), every code point looked up once %.1f ms, "
        "%zu characters\n",
        firstTouch, found ? "found" : "MISSING", everyCharacter, known);
    // Successes are summed over the rounds, so 60 reads in 20 rounds print as 3 poems. The max
    // keeps zero rounds from dividing by zero.
    std::printf(
        "ReadPoem: %zu poems x %d rounds, %zu read; per poem mean %.4f ms, median %.4f ms, "
        "99th percentile %.4f ms, max %.4f ms\n",
        poems.size(), rounds, read / static_cast<std::size_t>(std::max(rounds, 1)),
        times.empty() ? 0.0 : total / static_cast<double>(times.size()),
        times.empty() ? 0.0 : at(0.5), times.empty() ? 0.0 : at(0.99),
        times.empty() ? 0.0 : times.back());
    return 0;
}
