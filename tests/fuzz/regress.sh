#!/bin/sh
# regress.sh TARGET CORPUS RUNS: one fuzz target over its checked-in corpus,
# then RUNS inputs in all with a fixed seed. New inputs and crash artifacts go to
# a temporary folder, never into the checkout; it is removed when the run passes
# and kept (and named) when it fails. A dictionary next to this script named
# after the target (fuzz_console.dict) is used when there is one.
set -eu
target=$1
corpus=$2
runs=$3
dict=$(dirname "$0")/$(basename "$target").dict
set --
[ -f "$dict" ] && set -- -dict="$dict"
work=$(mktemp -d "${TMPDIR:-/tmp}/stackstead-fuzz-run-XXXXXX")
mkdir "$work/new"
if "$target" -runs="$runs" -seed=1 -timeout=60 -print_final_stats=1 "$@" \
    -artifact_prefix="$work/" "$work/new" "$corpus"; then
    rm -rf "$work"
else
    status=$?
    echo "$(basename "$target") failed (status $status); its input is in $work" >&2
    exit 1
fi
