#!/bin/sh
# explore.sh [SECONDS [TARGET...]]: fuzzes each target (all of them by default)
# for SECONDS (300 by default) starting from its checked-in corpus, with the
# build of the fuzz preset (cmake --preset fuzz && cmake --build --preset fuzz).
# New inputs and crashes go to one folder under $TMPDIR, never into the
# checkout; it is named at the end, with every crash, leak, timeout and
# out-of-memory input found (a crash does not stop the run). Exits non-zero if
# there was any.
set -eu
cd "$(dirname "$0")/../.."
seconds=${1:-300}
[ $# -gt 0 ] && shift
targets=${*:-"fuzz_scene_file fuzz_save_store fuzz_save_record fuzz_settings fuzz_console fuzz_touch_script"}
out=$(mktemp -d "${TMPDIR:-/tmp}/stackstead-explore-XXXXXX")
for t in $targets; do
    mkdir -p "$out/$t/new"
    dict=""
    [ -f "tests/fuzz/$t.dict" ] && dict="-dict=tests/fuzz/$t.dict"
    echo "== $t for ${seconds}s"
    build/fuzz/fuzz/"$t" -max_total_time="$seconds" -timeout=30 -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 $dict \
        -artifact_prefix="$out/$t/" "$out/$t/new" "tests/fuzz/corpus/$t" >"$out/$t/log.txt" 2>&1 || true
    grep -E "^#[0-9]+: " "$out/$t/log.txt" | tail -1 || true
done
found=$(find "$out" -maxdepth 2 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \))
echo "== everything is in $out"
if [ -n "$found" ]; then
    echo "$found"
    exit 1
fi
