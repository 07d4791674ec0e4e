#!/bin/sh
# startup.sh <bench build folder> <transactions> [runs]
#
# Times the two programs from process start, medians of [runs] (5) runs each,
# with the peak resident memory (/usr/bin/time), on generated ledgers of
# <transactions> spending rows (make_ledger; written once into
# <bench build folder>/ledgers/ and reused):
#   start, nothing due       process start to exit, no window
#   start, reminder shown    process start to the reminder window painted
#   mivra                    process start to the main window painted with the
#                            statement overview, auto-update off, then on
#   key derivation           the ledger opened with its key, alone (bench_core
#                            BM_OpenLedger): the floor of every start, printed
#                            first and as a share of each figure
# Each copy of the ledger is started once before it is timed: the first start
# on a file makes the totals the file keeps from then on (the line "start,
# first run" times that once); every later logon finds them.
# PAYDOVE_BENCH_PROGRAMS names another folder holding mivra and start (an
# earlier build, for a before-and-after comparison on the same ledgers).
# The programs end after their first paint because a benchmark build honours
# PAYDOVE_QUIT_AFTER_FIRST_PAINT (core/FirstPaint.h); other builds ignore it.
# They run on the offscreen platform, each from a folder of its own holding a
# copy of the ledger, as a portable install keeps mivra.dat beside them.
set -eu
if [ $# -lt 2 ]; then
    echo "usage: $0 <bench build folder> <transactions> [runs]" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
size=$2
runs=${3:-5}
key=${PAYDOVE_DB_KEY:-tevtevtevtevtevtev}
programs=${PAYDOVE_BENCH_PROGRAMS:-$build/bin}

# A ledger of this size and kind up to the machine's today (the programs
# run on the real clock), generated on first use.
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

# A folder with the two programs and a copy of the ledger; $2 = 1 switches
# auto-update on.
install_copy() {
    dir=$work/$3
    mkdir -p "$dir"
    cp "$programs/mivra" "$programs/start" "$dir/"
    cp "$1/mivra.dat" "$dir/"
    {
        printf "PRAGMA key = '%s';\n" "$(printf '%s' "$key" | sed "s/'/''/g")"
        printf 'PRAGMA cipher_page_size = 1024;\nPRAGMA kdf_iter = 64000;\n'
        printf 'UPDATE pwd SET "check1" = %s;\n' "$2"
    } | sqlcipher "$dir/mivra.dat" >/dev/null
    echo "$dir"
}

# Runs "$@" [runs] times; prints the median wall and CPU time and peak memory.
timed() {
    label=$1
    shift
    : >"$work/times"
    i=0
    while [ $i -lt "$runs" ]; do
        if ! QT_QPA_PLATFORM=offscreen PAYDOVE_QUIT_AFTER_FIRST_PAINT=1 \
            /usr/bin/time -o "$work/one" -f '%e %U %S %M' timeout 120 "$@" >/dev/null 2>&1; then
            echo "$label: run $((i + 1)) failed" >&2
            exit 1
        fi
        cat "$work/one" >>"$work/times"
        i=$((i + 1))
    done
    sort -n "$work/times" | awk -v label="$label" -v n="$runs" -v kdf="$kdf" '
        { wall[NR] = $1 * 1000; cpu[NR] = ($2 + $3) * 1000; rss[NR] = $4 / 1024 }
        END {
            m = int((n + 1) / 2)
            # the run of median wall time; its CPU and memory beside it
            printf "%-28s %8.0f ms wall %8.0f ms cpu %8.1f MB peak   key derivation %3.0f%% of cpu\n", \
                label, wall[m], cpu[m], rss[m], (cpu[m] > 0 ? 100 * kdf / cpu[m] : 0)
        }'
}

# The floor first: opening the ledger with its key, alone.
kdf=$(PAYDOVE_BENCH_LEDGER=$(ledger older) "$build/bench/bench_core" --benchmark_filter=BM_OpenLedger \
    --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true 2>/dev/null |
    awk '/BM_OpenLedger/ && !/_mean|_stddev|_cv/ { cpu = $4 } END { print cpu }')

quiet=$(install_copy "$(ledger nothing-due)" 0 quiet)
due=$(install_copy "$(ledger older)" 0 due)
auto=$(install_copy "$(ledger older)" 1 auto)

echo "start-up on $size transactions, medians of $runs runs (offscreen)"
printf "%-28s %8.0f ms cpu\n" "key derivation (floor)" "$kdf"
runs_wanted=$runs
runs=1
timed "start, first run" "$quiet/start"
runs=$runs_wanted
for copy in "$due" "$auto"; do
    QT_QPA_PLATFORM=offscreen PAYDOVE_QUIT_AFTER_FIRST_PAINT=1 timeout 120 "$copy/start" >/dev/null 2>&1
done
timed "start, nothing due" "$quiet/start"
timed "start, reminder shown" "$due/start"
timed "mivra, auto-update off" "$due/mivra"
timed "mivra, auto-update on" "$auto/mivra"
