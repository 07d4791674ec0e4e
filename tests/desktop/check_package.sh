#!/usr/bin/env bash
# check_package.sh <cpack> <build folder> <version>
#   Makes the Debian package from the build folder as `make package` does,
#   into a scratch folder, and checks it as Debian checks an upload:
#   `lintian --pedantic` reports nothing (no error, warning, info or pedantic
#   tag), every program passes `hardening-check`, and the guide and the
#   changelog are where Debian wants documentation, the changelog naming the
#   version the package carries; the daily check's systemd user units pass
#   `systemd-analyze verify`, and the package enables them for no one.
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
need systemd-analyze systemd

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

# The daily check's units, where systemd looks for a user manager's, run the
# installed start. systemd-analyze also checks that the program is there, so
# it reads a copy naming the unpacked one, as a user's manager reads them.
units=$root/usr/lib/systemd/user
for unit in paydove-reminder.service paydove-reminder.timer; do
    [ -f "$units/$unit" ] || fail "no /usr/lib/systemd/user/$unit"
done
grep -qx 'ExecStart="/usr/lib/paydove/start" --notify' "$units/paydove-reminder.service" ||
    fail "the service does not run /usr/lib/paydove/start --notify: $(grep ExecStart "$units/paydove-reminder.service")"
mkdir -p "$scratch/units" "$scratch/config" && mkdir -m 700 "$scratch/run" || fail "no scratch folders"
cp "$units/paydove-reminder.timer" "$scratch/units/"
sed "s#\"/usr/lib/paydove/#\"$root/usr/lib/paydove/#" "$units/paydove-reminder.service" >"$scratch/units/paydove-reminder.service"
said=$(XDG_RUNTIME_DIR=$scratch/run XDG_CONFIG_HOME=$scratch/config systemd-analyze --user verify \
    "$scratch/units/paydove-reminder.timer" "$scratch/units/paydove-reminder.service" 2>&1) ||
    fail "systemd-analyze verify: $said"
[ -z "$said" ] || fail "systemd-analyze verify: $said"
# Each user switches the daily check on in the options window: no maintainer
# script and no link in a .wants folder enables it for everyone.
dpkg-deb -e "$deb" "$scratch/control" || fail "dpkg-deb could not unpack the control files"
for script in preinst postinst prerm postrm; do
    [ ! -e "$scratch/control/$script" ] || fail "the package has a $script"
done
wants=$(find "$root" -name '*.wants')
[ -z "$wants" ] || fail "the package enables units: $wants"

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
for main in app/mivra/main.cpp reminder/main.cpp cli/main.cpp shell/Platform.cpp engine/store/Db.cpp; do
    line=$(grep "\"command\".*$main\"" "$commands" | head -n 1)
    [ -n "$line" ] || fail "$main is not in $commands"
    for flag in -D_FORTIFY_SOURCE=2 -fcf-protection -fstack-protector-strong; do
        grep -q -- "$flag" <<<"$line" || fail "$main is compiled without $flag"
    done
done
echo "ok"
