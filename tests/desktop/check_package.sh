#!/usr/bin/env bash
# check_package.sh <cpack> <build folder> <version>
#   Makes the Debian package from the build folder as `make package` does,
#   into a scratch folder, and checks it as Debian checks an upload:
#   `lintian --pedantic` reports nothing (no error, warning, info or pedantic
#   tag), every program passes `hardening-check`, and the guide and the
#   changelog are where Debian wants documentation, the changelog naming the
#   version the package carries.
set -u

fail() { echo "FAIL: $*" >&2; exit 1; }

need() {
    command -v "$1" >/dev/null || fail "$1 is missing (Debian package $2; make deps installs it)"
}

[ $# -eq 3 ] || fail "usage: $0 CPACK BUILD VERSION"
cpack=$1 build=$2 version=$3
need lintian lintian
need hardening-check devscripts
need dpkg-deb dpkg

scratch=$(mktemp -d) || fail "no scratch folder"
trap 'rm -rf "$scratch"' EXIT

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack failed"; }
debs=("$scratch"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}
echo "package: $(basename "$deb")"

# lintian prints each finding as "<letter>: paydove...: tag"; N: lines are
# explanations and O: overridden tags. Running as root it also warns about
# that on its own line, which is no finding.
out=$(lintian --pedantic --display-info --tag-display-limit 0 "$deb" 2>&1)
rc=$?
echo "$out"
[ "$rc" -le 1 ] || fail "lintian ended with $rc"
if grep -Eq '^[EWIPX]: ' <<<"$out"; then
    fail "lintian reported tags"
fi

root=$scratch/root
dpkg-deb -x "$deb" "$root" || fail "dpkg-deb could not unpack the package"

doc=$root/usr/share/doc/paydove
[ -f "$doc/使用说明.txt" ] || fail "no guide at /usr/share/doc/paydove/使用说明.txt"
[ -f "$doc/copyright" ] || fail "no /usr/share/doc/paydove/copyright"
top=$(gzip -dc "$doc/changelog.gz" | head -n 1) || fail "no /usr/share/doc/paydove/changelog.gz"
[[ $top == "paydove ($version) "* ]] ||
    fail "the changelog's newest entry is '$top', the package is version $version: add an entry to packaging/changelog"

# Two of hardening-check's findings say nothing about these programs, so the
# build is asked instead. Fortify: C++ copies through the standard library's
# own built-in memcpy, which fortify never wraps, and the programs call no C
# string function on a buffer of known size, so no checked call can show.
# Control flow integrity: Debian 12's start files (crt1.o, crti.o) carry no
# IBT/SHSTK mark, and the linker marks a program only when every part has it.
programs=0
while IFS= read -r -d '' file; do
    # ELF files only: the guide and the icons are no programs.
    [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
    programs=$((programs + 1))
    hardening-check --nofortify --nocfprotection "$file" || fail "$(basename "$file") is not built hardened"
done < <(find "$root" -type f -perm -u+x -print0)
[ "$programs" -eq 3 ] || fail "expected the three programs, found $programs"

# Every source compiled into the programs was compiled with both.
commands=$build/compile_commands.json
[ -f "$commands" ] || fail "no $commands to read the compiler's flags from"
for main in app/mivra/main.cpp reminder/main.cpp cli/main.cpp shell/Platform.cpp engine/Db.cpp; do
    line=$(grep "\"command\".*$main\"" "$commands" | head -n 1)
    [ -n "$line" ] || fail "$main is not in $commands"
    for flag in -D_FORTIFY_SOURCE=2 -fcf-protection -fstack-protector-strong; do
        grep -q -- "$flag" <<<"$line" || fail "$main is compiled without $flag"
    done
done
echo "ok"
