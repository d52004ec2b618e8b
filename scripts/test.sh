#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: a normal build,
# AddressSanitizer + UndefinedBehaviorSanitizer, ThreadSanitizer for the
# threaded tests, and bounded fuzzing runs of the song file and poem text readers.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=$(nproc)

echo "== normal build"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
"$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug \
    -DSONVALE_SANITIZE=address,undefined -DSONVALE_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"

echo "== ThreadSanitizer (threaded tests)"
"$root/scripts/build.sh" "$root/build-tsan" -DCMAKE_BUILD_TYPE=Debug \
    -DSONVALE_SANITIZE=thread -DSONVALE_WITH_QT=OFF -DSONVALE_BENCH=OFF
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir "$root/build-tsan" --output-on-failure -L threads

echo "== fuzzing the song file and poem text readers"
"$root/scripts/build.sh" "$root/build-fuzz" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_COMPILER=clang++ -DSONVALE_FUZZ=ON -DSONVALE_TESTS=OFF -DSONVALE_BENCH=OFF \
    -DSONVALE_WITH_QT=OFF
"$root/scripts/fuzz.sh" "$root/build-fuzz" "${SONVALE_FUZZ_SECONDS:-60}"

echo "suites: 4 passed, 0 failed"
