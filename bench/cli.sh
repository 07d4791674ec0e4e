#!/bin/sh
# cli.sh <bench build folder> <transactions> [runs]
#
# paydove due beside start's quiet logon, on generated ledgers of
# <transactions> spending rows (make_ledger; written once into
# <bench build folder>/ledgers/ and reused, as startup.sh does).
#
# The same work on both sides: a ledger with nothing due (--settled
# nothing-due), where start opens the file, brings every statement up to date,
# finds nothing due and ends without loading the window system, and
# `paydove due` does exactly that and prints nothing. The two are run in turn,
# start then paydove, [runs] (9) times; the line for each gives the medians of
# wall and CPU time and peak memory, and the last line the median of the
# pairs' ratios (paydove / start), which the machine's drift between pairs
# leaves alone. Then `paydove due` on a ledger where cards are due (every
# spending older than 50 days settled: what a decade of use looks like), where
# it also reads and prints the due rows; start shows its window there, which
# is other work, so it has no partner.
#
# Both programs run from one folder holding a copy of the ledger, as a
# portable install keeps mivra.dat beside them, so that they open the same
# file. Wall time is taken around each run with the clock in nanoseconds, CPU
# time and peak memory by /usr/bin/time. PAYDOVE_BENCH_PROGRAMS names another
# folder holding start and paydove (an earlier build, for a before-and-after
# comparison on the same ledgers).
set -eu
if [ $# -lt 2 ]; then
    echo "usage: $0 <bench build folder> <transactions> [runs]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
size=$2
runs=${3:-9}
programs=${PAYDOVE_BENCH_PROGRAMS:-$build/bin}

today=$(date +%F)
ledger() {
    dir=$build/ledgers/$size-$1-$today
    if [ ! -f "$dir/mivra.dat" ]; then
        "$build/bench/make_ledger" "$dir" --transactions "$size" --settled "$1" --today "$today" >&2
    fi
    echo "$dir"
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

install_copy() {
    dir=$work/$2
    mkdir -p "$dir"
    cp "$programs/start" "$programs/paydove" "$dir/"
    cp "$1/mivra.dat" "$dir/"
    echo "$dir"
}

# One run of "$@": appends "<wall ms> <cpu ms> <peak MB>" to the file $out.
one() {
    t0=$(date +%s%N)
    if ! QT_QPA_PLATFORM=offscreen /usr/bin/time -o "$work/one" -f '%U %S %M' "$@" >/dev/null 2>&1; then
        echo "$*: failed" >&2
        exit 1
    fi
    t1=$(date +%s%N)
    awk -v ns=$((t1 - t0)) '{ printf "%.1f %.0f %.1f\n", ns / 1e6, ($1 + $2) * 1000, $3 / 1024 }' "$work/one" >>"$out"
}

# Medians of a file of runs.
medians() {
    sort -n -k1,1 "$2" | awk -v label="$1" '
        { wall[NR] = $1; n = NR }
        END { w = wall[int((n + 1) / 2)] }
        END { printf "%-34s %8.1f ms wall", label, w }'
    sort -n -k2,2 "$2" | awk '{ cpu[NR] = $2; n = NR } END { printf " %8.0f ms cpu", cpu[int((n + 1) / 2)] }'
    sort -n -k3,3 "$2" | awk '{ mb[NR] = $3; n = NR } END { printf " %8.1f MB peak\n", mb[int((n + 1) / 2)] }'
}

quiet=$(install_copy "$(ledger nothing-due)" quiet)
due=$(install_copy "$(ledger older)" due)

# The first run on a copy makes the totals the file keeps from then on;
# every later logon finds them.
QT_QPA_PLATFORM=offscreen "$quiet/start" >/dev/null 2>&1
"$due/paydove" due >/dev/null 2>&1
if [ -n "$("$quiet/paydove" due)" ]; then
    echo "the nothing-due ledger has cards due: it is not start's quiet logon" >&2
    exit 1
fi

i=0
: >"$work/runs-start"
: >"$work/runs-paydove"
: >"$work/runs-due"
while [ $i -lt "$runs" ]; do
    out=$work/runs-start one "$quiet/start"
    out=$work/runs-paydove one "$quiet/paydove" due
    out=$work/runs-due one "$due/paydove" due
    i=$((i + 1))
done

echo "paydove due beside start's quiet logon, $size transactions, medians of $runs runs"
medians "start, nothing due" "$work/runs-start"
medians "paydove due, nothing due" "$work/runs-paydove"
paste "$work/runs-paydove" "$work/runs-start" | awk '{ print $1 / $4, $2 / ($5 > 0 ? $5 : 1) }' >"$work/ratios"
sort -n -k1,1 "$work/ratios" |
    awk '{ r[NR] = $1; n = NR } END { printf "%-34s %8.2f wall", "ratio paydove / start (pairs)", r[int((n + 1) / 2)] }'
sort -n -k2,2 "$work/ratios" | awk '{ r[NR] = $2; n = NR } END { printf " %8.2f cpu\n", r[int((n + 1) / 2)] }'
rows=$("$due/paydove" due | wc -l)
medians "paydove due, $((rows > 0 ? rows - 1 : 0)) cards due" "$work/runs-due"
