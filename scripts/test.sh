#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: a normal build,
# AddressSanitizer + UndefinedBehaviorSanitizer, ThreadSanitizer for the
# threaded tests, and bounded fuzzing runs of the song file and poem text readers
# and of each reader's output path. Ends with
# the suites that ran; stops at the first that fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
jobs=${SONVALE_JOBS:-$(nproc)}
ran=()
trap 'echo "suites passed: ${ran[*]:-none}; failed: ${suite:-?}"' ERR

suite="normal build"
echo "== $suite"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
ran+=("$suite")

suite="AddressSanitizer + UndefinedBehaviorSanitizer"
echo "== $suite"
"$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug \
    -DSONVALE_SANITIZE=address,undefined -DSONVALE_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
ran+=("$suite")

suite="ThreadSanitizer (threaded tests)"
echo "== $suite"
"$root/scripts/build.sh" "$root/build-tsan" -DCMAKE_BUILD_TYPE=Debug \
    -DSONVALE_SANITIZE=thread -DSONVALE_WITH_QT=OFF -DSONVALE_BENCH=OFF
TSAN_OPTIONS=halt_on_error=1 \
    ctest --test-dir "$root/build-tsan" --output-on-failure -j "$jobs" -L threads --no-tests=error
ran+=("$suite")

suite="fuzzing the song file and poem text readers and the readers' outputs"
echo "== $suite"
"$root/scripts/build.sh" "$root/build-fuzz" -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_COMPILER=clang++ -DSONVALE_FUZZ=ON -DSONVALE_TESTS=OFF -DSONVALE_BENCH=OFF \
    -DSONVALE_WITH_QT=OFF
"$root/scripts/fuzz.sh" "$root/build-fuzz" "${SONVALE_FUZZ_SECONDS:-60}" \
    "${SONVALE_FUZZ_READER_SECONDS:-15}"
ran+=("$suite")

echo "suites passed (${#ran[@]}):"
printf '  %s\n' "${ran[@]}"
