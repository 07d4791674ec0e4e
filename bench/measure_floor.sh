#!/bin/sh
# measure_floor.sh [--list [NAME]] <folder or mivra.dat> [runs] [today]
#
# Times floor.sql with the sqlcipher shell: the least SQLite itself needs to
# compute every card's five statement sums, to hold recomputeStatements
# against. The key derivation is paid by a first small query before the
# timer starts, as the program pays it once at start-up. Prints each run's
# wall and CPU (user + system) time, the best and the median of each, and a
# last line "floor LABEL MEDIAN_WALL_MS MEDIAN_CPU_MS" for bench/compare.sh.
#
# With --list NAME it times list_NAME.sql instead (spending, repayment,
# instalment, statement, card; spending when no name follows): that list's
# joined rows, printed by the shell to /dev/null.
#
# With --check as the first argument it instead compares the query's sums
# with the statement rows, which must have been recomputed for the same day
# (make_ledger <folder> --recompute).
#
# The key is the file format's default unless PAYDOVE_DB_KEY says otherwise;
# it goes to the shell on its input and is never printed.
#
# PAYDOVE_FLOOR_REPEAT=K makes each run the query K times over and reports
# one query's share: a list of 60 rows takes the shell under a tenth of a
# millisecond, below what one timing of it can tell apart from nothing.
#
# PAYDOVE_FLOOR_PRAGMAS, when set, is given to the shell after the cipher
# settings, to time the floor with the program's own connection settings:
#   PAYDOVE_FLOOR_PRAGMAS='PRAGMA cache_size = -262144; PRAGMA temp_store = MEMORY;'
# (the shell keeps its cache across the runs of one session, as the program
# keeps it across the fills of one list).
set -eu

check=no
sql=floor.sql
label=floor
if [ "${1:-}" = "--check" ]; then
    check=yes
    shift
elif [ "${1:-}" = "--list" ]; then
    shift
    name=spending
    case ${1:-} in
        spending|repayment|instalment|statement|card) name=$1; shift ;;
    esac
    sql=list_$name.sql
    label=list_$name
fi
if [ $# -lt 1 ]; then
    echo "usage: $0 [--check | --list [NAME]] <folder or mivra.dat> [runs] [today YYYY-MM-DD]" >&2
    exit 2
fi
file=$1
[ -d "$file" ] && file=$file/mivra.dat
runs=${2:-5}
repeat=${PAYDOVE_FLOOR_REPEAT:-1}
today=${3:-2024-03-20}
key=${PAYDOVE_DB_KEY:-tevtevtevtevtevtev}
here=$(cd "$(dirname "$0")" && pwd)

case $today in
    [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]) ;;
    *) echo "today must read YYYY-MM-DD" >&2; exit 2 ;;
esac
query=$(sed "s/'2024-03-20'/'$today'/" "$here/$sql")

# The key and the cipher settings the program states, before anything else.
opening() {
    printf "PRAGMA key = '%s';\n" "$(printf '%s' "$key" | sed "s/'/''/g")"
    printf "PRAGMA cipher_page_size = 1024;\nPRAGMA kdf_iter = 64000;\n"
    if [ -n "${PAYDOVE_FLOOR_PRAGMAS:-}" ]; then
        printf '%s\n' "$PAYDOVE_FLOOR_PRAGMAS"
    fi
}

if [ $check = yes ]; then
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    { opening; printf '%s\n' "$query"; } | sqlcipher "$file" >"$tmp/floor"
    { opening; echo 'SELECT "卡号id", "待还款金额", "已消费金额", "已还款金额", "已消费总额", "已还款总额"
                     FROM cardzhang ORDER BY "编号";'; } | sqlcipher "$file" >"$tmp/rows"
    if diff "$tmp/floor" "$tmp/rows" >/dev/null; then
        echo "floor.sql agrees with the statement rows of $(wc -l <"$tmp/rows") cards"
    else
        echo "floor.sql and the statement rows differ:" >&2
        diff "$tmp/floor" "$tmp/rows" | head -20 >&2
        exit 1
    fi
    exit 0
fi

{
    opening
    echo '.output /dev/null'
    echo 'SELECT count(*) FROM card;'
    echo '.timer on'
    i=0
    while [ $i -lt $((runs * repeat)) ]; do
        printf '%s\n' "$query"
        i=$((i + 1))
    done
} | sqlcipher "$file" | awk -v today="$today" -v label="$label" -v repeat="$repeat" '
    function median(a, n,    i, j, t) {
        for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
        return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    /^Run Time:/ {
        k++; w += $4 * 1000; c += ($6 + $8) * 1000
        if (k < repeat) next
        n++; wall[n] = w / repeat; cpu[n] = c / repeat; k = 0; w = 0; c = 0
        printf "run %d: %.3f ms wall, %.3f ms cpu\n", n, wall[n], cpu[n]
        if (n == 1 || wall[n] < bw) bw = wall[n]
        if (n == 1 || cpu[n] < bc) bc = cpu[n]
    }
    END {
        if (!n) exit 1
        printf "%s (today %s, %d runs): best %.3f ms wall, %.3f ms cpu\n", label, today, n, bw, bc
        mw = median(wall, n); mc = median(cpu, n)
        printf "floor %s %.3f %.3f\n", label, mw, mc
    }'
