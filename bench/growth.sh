#!/bin/sh
# growth.sh <bench build folder> <transactions> <transactions> ... [-- runs]
#
# Runs compare.sh on make_ledger's ledger of each size (written once into
# <bench build folder>/ledgers/) and prints how each figure grows from one
# size to the next beside how its floor grows, CPU time: a figure that grows
# faster than its floor, or faster than the rows, has something worse than
# linear in it. The outputs of each size stay in <build>/compare-<size>.
#   bench/growth.sh build-bench 50000 200000 1000000 -- 1
set -eu
if [ $# -lt 2 ]; then
    echo "usage: $0 <bench build folder> <transactions>... [-- runs]" >&2
    exit 2
fi
build=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
sizes=""
runs=3
while [ $# -gt 0 ]; do
    if [ "$1" = "--" ]; then
        runs=${2:-3}
        break
    fi
    sizes="$sizes $1"
    shift
done

for size in $sizes; do
    ledger=$build/ledgers/$size-older
    [ -f "$ledger/mivra.dat" ] || "$build/bench/make_ledger" "$ledger" --transactions "$size" >&2
    mkdir -p "$build/compare-last"
    "$here/compare.sh" "$build" "$ledger" "$runs" >"$build/compare-last/table.txt"
    rm -rf "$build/compare-$size"
    cp -r "$build/compare-last" "$build/compare-$size"
    echo "== $size transactions"
    cat "$build/compare-$size/table.txt"
done

python3 - "$build" $sizes <<'PY'
import json, sys
build, sizes = sys.argv[1], sys.argv[2:]
def load(size):
    d = "%s/compare-%s/" % (build, size)
    bench = {}
    for b in json.load(open(d + "bench.json"))["benchmarks"]:
        name = b["run_name"].replace("/real_time", "")
        if b.get("aggregate_name") == "median" or (b.get("run_type") == "iteration" and name not in bench):
            bench[name] = b
    floors = {}
    for line in open(d + "floors.txt"):
        _, label, wall, cpu = line.split()
        floors[label] = float(cpu)
    memory = None
    for b in json.load(open(d + "memory.json"))["benchmarks"]:
        memory = b["rss_MB"]
    return bench, floors, memory
data = {s: load(s) for s in sizes}
rows = [("BM_RecomputeStatements", "floor"), ("BM_RecomputeFromEveryRow", "floor")]
for kind in ("BM_ListFillBackToBack/", "BM_ListFill/", "BM_List/"):
    for n in ("spending", "repayment", "instalment", "statement", "card"):
        rows.append((kind + n, "list_" + n))
for n in ("spending", "repayment", "instalment", "statement", "card"):
    rows.append(("BM_ListWindow/" + n, "list_" + n))
rows += [("BM_Filter", None), ("BM_FilterUndo", None), ("BM_OpenLedger", None)]
steps = list(zip(sizes, sizes[1:]))
def ms(v):
    return "%.3f" % v if v < 10 else "%.1f" % v
head = "%-30s" % "CPU ms (floor)" + "".join("%20s" % s for s in sizes)
head += "".join("%22s" % ("x %s->%s" % (a, b)) for a, b in steps)
print(head)
for name, floor in rows:
    line = "%-30s" % name
    for s in sizes:
        b = data[s][0].get(name)
        f = data[s][1].get(floor) if floor else None
        line += "%20s" % ((ms(b["cpu_time"]) if b else "-") + (" (%s)" % ms(f) if f is not None else ""))
    for a, c in steps:
        ba, bc = data[a][0].get(name), data[c][0].get(name)
        g = "%.2f" % (bc["cpu_time"] / ba["cpu_time"]) if ba and bc and ba["cpu_time"] else "-"
        fa, fc = (data[a][1].get(floor), data[c][1].get(floor)) if floor else (None, None)
        g += " (%.2f)" % (fc / fa) if fa and fc else ""
        line += "%22s" % g
    print(line)
line = "%-30s" % "memory MB, lists open"
for s in sizes:
    line += "%20s" % ("%.1f" % data[s][2] if data[s][2] else "-")
for a, c in steps:
    line += "%22s" % ("%.2f" % (data[c][2] / data[a][2]) if data[a][2] and data[c][2] else "-")
print(line)
print("rows grow %s" % ", ".join("x %.2f" % (int(c) / int(a)) for a, c in steps))
PY
