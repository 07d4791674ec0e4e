#!/bin/sh
# measure_floor.sh [--list] <folder or mivra.dat> [runs] [today]
#
# Times floor.sql with the sqlcipher shell: the least SQLite itself needs to
# compute every card's five statement sums, to hold RecomputeStatements
# against. The key derivation is paid by a first small query before the
# timer starts, as the program pays it once at start-up. Prints each run's
# time and the best.
#
# With --list as the first argument it times spending_list.sql instead: the
# spending list's joined rows, printed by the shell to /dev/null.
#
# With --check as the first argument it instead compares the query's sums
# with the statement rows, which must have been recomputed for the same day
# (make_ledger <folder> --recompute).
#
# The key is the file format's default unless PAYDOVE_DB_KEY says otherwise;
# it goes to the shell on its input and is never printed.
set -eu

check=no
sql=floor.sql
label=floor
if [ "${1:-}" = "--check" ]; then
    check=yes
    shift
elif [ "${1:-}" = "--list" ]; then
    sql=spending_list.sql
    label="list floor"
    shift
fi
if [ $# -lt 1 ]; then
    echo "usage: $0 [--check | --list] <folder or mivra.dat> [runs] [today YYYY-MM-DD]" >&2
    exit 2
fi
file=$1
[ -d "$file" ] && file=$file/mivra.dat
runs=${2:-5}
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
    while [ $i -lt "$runs" ]; do
        printf '%s\n' "$query"
        i=$((i + 1))
    done
} | sqlcipher "$file" | awk -v today="$today" -v label="$label" '
    /^Run Time:/ { n++; t = $4 * 1000; printf "run %d: %.0f ms\n", n, t; if (n == 1 || t < best) best = t }
    END { if (n) printf "%s (best of %d, today %s): %.0f ms\n", label, n, today, best; else exit 1 }'
