#!/bin/sh
# compare.sh <bench build folder> <ledger folder> [runs]
#
# Runs bench_core on the ledger in <ledger folder> (make_ledger's) and the
# sqlcipher shell's floors on the same file, and prints each figure beside its
# floor with the ratio, for wall and CPU time (the machine is shared: the CPU
# ratio is the steadier one). Medians of [runs] (3) repetitions each.
#   recomputeStatements   floor.sql, every card's sums in one query (also
#                         RecomputeFromEveryRow: a file without its kept totals)
#   each list's fill      list_NAME.sql, the same joined rows printed
#   (BM_ListFillBackToBack: query, texts, grid, stripe, size, fill after
#   fill as the floor runs its query, the figure held against the target;
#   BM_ListFill: the same fill after the list has been painted, the caches
#   cold from the paint; BM_List: the fill and the paint; BM_ListWindow: the
#   window made anew, filled and painted)
#   (the three short lists' fills are also timed in pairs with their floor,
#   one after the other, and the median of the pairs' CPU ratios printed)
#   the filter and undo   no floor; the target is 300 ms
#   every list current   after one save with the five lists open
#                        (BM_EveryListCurrent: MainWindow::ledgerChanged,
#                        each list read again in place keeping its view),
#                        each list's part beside the plain refill of the
#                        same lists (BM_EveryListRefill); the spending
#                        list's part has a target of 150 ms
#   the journal           a spending and a repayment saved with their journal
#                         beside the same save without it (BM_JournalSave,
#                         in pairs on two copies of the ledger): it may add
#                         1 ms or 20 %, whichever is larger; undo of a
#                         repayment that paid 50 spendings (BM_UndoRepayment):
#                         the target is 50 ms
#   opening the ledger    the key derivation, the floor of start-up
#   memory                every list window open at once (BM_EveryListOpen,
#                         alone in its process): resident and peak memory
set -eu
if [ $# -lt 2 ]; then
    echo "usage: $0 <bench build folder> <ledger folder> [runs]" >&2
    exit 2
fi
build=$1
ledger=$2
runs=${3:-3}
here=$(cd "$(dirname "$0")" && pwd)
# The raw outputs stay there, for a closer look.
out=$build/compare-last
mkdir -p "$out"

PAYDOVE_BENCH_LEDGER=$ledger "$build/bench/bench_core" \
    --benchmark_filter='BM_Recompute|BM_List|BM_Filter|BM_OpenLedger|BM_EveryList(Current|Refill)|BM_JournalSave|BM_UndoRepayment' \
    --benchmark_repetitions="$runs" --benchmark_report_aggregates_only=true \
    --benchmark_out="$out/bench.json" --benchmark_out_format=json >"$out/bench.txt"

# Memory with every list open, in a process of its own.
PAYDOVE_BENCH_LEDGER=$ledger "$build/bench/bench_core" --benchmark_filter='BM_EveryListOpen' \
    --benchmark_out="$out/memory.json" --benchmark_out_format=json >"$out/memory.txt"

floors=$(( runs > 5 ? runs : 5 ))
{
    "$here/measure_floor.sh" "$ledger" "$floors" | tail -1
    for list in spending repayment; do
        "$here/measure_floor.sh" --list "$list" "$ledger" "$floors" | tail -1
    done
    # The short lists take the shell a millisecond or less: each run is many
    # queries, one query's share reported.
    for list in instalment statement card; do
        PAYDOVE_FLOOR_REPEAT=100 "$here/measure_floor.sh" --list "$list" "$ledger" "$floors" | tail -1
    done
} >"$out/floors.txt"

# The short lists' fills and their floors differ by less than this machine's
# speed drifts between two runs minutes apart. Each is also timed in pairs,
# the list's fill and then its floor, one pair after another: the median of
# the pairs' ratios is the steadier figure.
for list in instalment statement card; do
    i=0
    while [ $i -lt "$floors" ]; do
        ours=$(PAYDOVE_BENCH_LEDGER=$ledger "$build/bench/bench_core" \
            --benchmark_filter="BM_ListFillBackToBack/$list" 2>/dev/null |
            awk '/^BM_ListFillBackToBack/ { print $4 }')
        floor=$(PAYDOVE_FLOOR_REPEAT=100 "$here/measure_floor.sh" --list "$list" "$ledger" 1 | tail -1 | awk '{ print $4 }')
        echo "$list $ours $floor"
        i=$((i + 1))
    done
done >"$out/paired.txt"

python3 - "$out/bench.json" "$out/floors.txt" "$out/memory.json" "$out/paired.txt" <<'PY'
import json, statistics, sys
bench = {}
# The median of the repetitions; a single run stands for itself.
for b in json.load(open(sys.argv[1]))["benchmarks"]:
    name = b["run_name"].replace("/real_time", "")
    if b.get("aggregate_name") == "median" or (b.get("run_type") == "iteration" and name not in bench):
        bench[name] = b
floors = {}
for line in open(sys.argv[2]):
    _, label, wall, cpu = line.split()
    floors[label] = (float(wall), float(cpu))
rows = [("BM_RecomputeStatements", "floor", 0.5), ("BM_RecomputeFromEveryRow", "floor", 0.5)]
for name in ("spending", "repayment", "instalment", "statement", "card"):
    rows.append(("BM_ListFillBackToBack/" + name, "list_" + name, 1.5))
for name in ("spending", "repayment", "instalment", "statement", "card"):
    rows.append(("BM_ListFill/" + name, "list_" + name, None))
for name in ("spending", "repayment", "instalment", "statement", "card"):
    rows.append(("BM_List/" + name, "list_" + name, None))
for name in ("spending", "repayment", "instalment", "statement", "card"):
    rows.append(("BM_ListWindow/" + name, "list_" + name, None))
rows += [("BM_Filter", None, None), ("BM_FilterUndo", None, None), ("BM_OpenLedger", None, None)]
print("%-30s %9s %9s %9s %9s %7s %7s %6s %8s" %
      ("median of runs", "wall ms", "cpu ms", "floor", "floor cpu", "ratio", "cpu rat", "target", "rows"))
for name, floor, target in rows:
    b = bench.get(name)
    if not b:
        print("%-30s (not run)" % name)
        continue
    wall, cpu = b["real_time"], b["cpu_time"]
    rowcount = b.get("rows", b.get("kept", ""))
    if floor and floor in floors:
        fw, fc = floors[floor]
        # Three places for the short lists' figures, one for the rest.
        fmt = "%9.3f" if fc < 10 else "%9.1f"
        print(("%-30s " + fmt + " " + fmt + " " + fmt + " " + fmt + " %7.2f %7.2f %6s %8s") %
              (name, wall, cpu, fw, fc, wall / fw if fw else 0, cpu / fc if fc else 0,
               "%.1fx" % target if target else "",
               "%d" % rowcount if rowcount != "" else ""))
    else:
        print("%-30s %9.1f %9.1f %9s %9s %7s %7s %6s %8s" %
              (name, wall, cpu, "", "", "", "", "300ms" if "Filter" in name else "",
               "%d" % rowcount if rowcount != "" else ""))
current, refill = bench.get("BM_EveryListCurrent"), bench.get("BM_EveryListRefill")
if current and refill:
    print("%-30s %9s %9s %9s %9s %7s %7s %6s" %
          ("every list current, a save", "wall ms", "cpu ms", "refill", "refill cpu", "ratio", "", "target"))
    print("%-30s %9.1f %9.1f %9.1f %9.1f %7.2f %7s %6s %8d" %
          ("  the whole, with the paint", current["real_time"], current["cpu_time"], refill["real_time"],
           refill["cpu_time"], current["real_time"] / refill["real_time"], "", "", current["rows"]))
    for part in ("toolbar", "spending", "repayment", "instalment", "statement", "card", "paint"):
        ours, floor = current.get(part + "_ms"), refill.get(part + "_ms")
        if ours is None:
            continue
        print("%-30s %9.1f %9s %9s %9s %7s %7s %6s" %
              ("  " + part + " (wall)", ours, "", "%.1f" % floor if floor is not None else "", "",
               "%.2f" % (ours / floor) if floor else "", "", "150ms" if part == "spending" else ""))
saves = [(n, bench.get("BM_JournalSave/%s/manual_time" % n)) for n in ("spending", "repayment")]
if any(b for _, b in saves):
    print("%-30s %9s %9s %9s %9s %7s %7s %6s" %
          ("the journal, a save", "with ms", "cpu ms", "without", "cpu", "added", "added%", "limit"))
    for name, b in saves:
        if b:
            # Whichever is larger: 1 ms, or a fifth of the save without it.
            limit = max(1.0, 0.2 * b["without_ms"])
            print("%-30s %9.3f %9.3f %9.3f %9.3f %7.3f %6.0f%% %4.2fms" %
                  ("  " + name, b["with_ms"], b["with_cpu_ms"], b["without_ms"], b["without_cpu_ms"], b["added_ms"],
                   b["added_pct"], limit))
undo = bench.get("BM_UndoRepayment")
if undo:
    print("%-30s %9.1f %9.1f %9s %9s %7s %7s %6s %8d" %
          ("undo, a repayment over 50", undo["real_time"], undo["cpu_time"], "", "", "", "", "50ms", undo["rows"]))
pairs = {}
for line in open(sys.argv[4]):
    name, ours, floor = line.split()
    pairs.setdefault(name, []).append((float(ours), float(floor)))
for name, runs in pairs.items():
    ratios = [o / f for o, f in runs if f]
    print("%-30s %9s %9.3f %9s %9.3f %7s %7.2f %6s   median of %d pairs, each fill then its floor" %
          ("BM_ListFillBackToBack/" + name, "", statistics.median(o for o, _ in runs), "",
           statistics.median(f for _, f in runs), "", statistics.median(ratios) if ratios else 0, "1.5x",
           len(runs)))
for b in json.load(open(sys.argv[3]))["benchmarks"]:
    if b["run_name"].startswith("BM_EveryListOpen"):
        print("%-30s %9.1f MB resident, %.1f MB peak, target 500 MB, %d rows in the five lists" %
              ("memory, every list open", b["rss_MB"], b["peak_rss_MB"], b["rows"]))
PY
