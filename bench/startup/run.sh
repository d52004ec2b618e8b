#!/usr/bin/env bash
# Usage: bench/startup/run.sh [BUILD_DIR [RUNS]]     defaults: build, 5
# Time from start to a window on screen (mapped, then its menu painted, as the
# X server's damage reports show: nothing polls the server meanwhile), the CPU
# time spent until it was painted (by the main thread and by all threads: less
# sensitive than the wall clock to other work on the machine), the time the
# main thread was ready to run but waited for a CPU, and peak resident
# memory, on a virtual X display: a minimal Qt window beside Sonvale
# with its soundfont and without one (a named soundfont that does not exist;
# its notice box comes after the window). Medians of RUNS runs each, taken in
# turns; the ratio is of each painted median to the minimal window's. The
# memory is the peak once the window is painted and two seconds later, by when
# the synthesizer has loaded.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
runs=${2:-5}
work=$(mktemp -d)
xvfb=""
cleanup() {
    if [[ -n $xvfb ]]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# A display of our own, with a black root; Xvfb writes its number once it listens.
Xvfb -displayfd 3 -screen 0 1280x800x24 -br -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [[ -s $work/display ]] && break
    sleep 0.05
done
DISPLAY=":$(head -n1 "$work/display")"
export DISPLAY
# Nobody's settings: each run starts as a first start.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb

run_once() {  # NAME [VAR=VALUE...] -- PROGRAM [ARGS...]: one line into $work/NAME.runs
    local name=$1 environment=()
    shift
    while [[ $1 != -- ]]; do
        environment+=("$1")
        shift
    done
    shift
    rm -rf "${XDG_CONFIG_HOME:?}"/*
    env "${environment[@]}" "$build/bench/startup/window_shown" 2000 "$@" \
        2>>"$work/stderr" >>"$work/$name.runs" || echo "failed" >>"$work/$name.runs"
}

# Taken in turns, so that a machine that gets slower or faster meanwhile
# weighs on all three alike.
for _ in $(seq "$runs"); do
    run_once minimal -- "$build/bench/startup/minimal_window"
    run_once sonvale -- "$build/app/sonvale"
    run_once nosoundfont SONVALE_SOUNDFONT=/nonexistent.sf2 -- "$build/app/sonvale"
done

echo "load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores; medians of $runs runs"
python3 - "$work" <<'PYTHON'
import os, statistics, sys
work = sys.argv[1]
names = [("minimal", "minimal Qt window"), ("sonvale", "sonvale"),
         ("nosoundfont", "sonvale, no soundfont")]
print("{:<24} {:>7} {:>7} {:>7} {:>7} {:>7} {:>8} {:>8} {:>7}".format(
    "", "mapped", "painted", "CPU", "CPU", "queued", "peak RSS", "peak RSS", "painted"))
print("{:<24} {:>7} {:>7} {:>7} {:>7} {:>7} {:>8} {:>8} {:>7}".format(
    "", "ms", "ms", "main ms", "all ms", "main ms", "MB", "+2 s, MB", "ratio"))
base = None
for key, name in names:
    lines = [line.split() for line in open(os.path.join(work, key + ".runs")) if line.strip()]
    rows = [dict(field.split("=") for field in line) for line in lines if line != ["failed"]]
    failed = len(lines) - len(rows)
    if not rows:
        print("{:<24} every run failed".format(name))
        continue
    med = lambda field: statistics.median(float(row[field]) for row in rows)
    painted = med("painted_ms")
    base = painted if base is None else base
    print("{:<24} {:7.0f} {:7.0f} {:7.0f} {:7.0f} {:7.1f} {:8.1f} {:8.1f} {:6.2f}x   ({} runs{})".format(
        name, med("mapped_ms"), painted, med("main_cpu_ms"), med("all_cpu_ms"), med("main_runq_ms"),
        med("peak_rss_painted_kb") / 1024, med("peak_rss_settled_kb") / 1024, painted / base,
        len(rows), ", {} failed".format(failed) if failed else ""))
PYTHON
