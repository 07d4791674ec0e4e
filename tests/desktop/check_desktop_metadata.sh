#!/usr/bin/env bash
# check_desktop_metadata.sh metainfo <file.metainfo.xml> <version>
#   The metainfo file passes `appstreamcli validate` offline with no error,
#   warning or hint, and its newest release is the version the build carries.
# check_desktop_metadata.sh installed <cmake> <build folder> <component id>
#   Installed into a scratch root with prefix /usr: the menu entry passes
#   desktop-file-validate and names an installed program, and AppStream pairs
#   it with the metainfo (validate-tree, then compose as a distribution does,
#   which also needs the icon); /usr/bin/paydove leads to the command line
#   beside mivra, and its manual page is as Debian wants it.
set -u

fail() { echo "FAIL: $*" >&2; exit 1; }

need() {
    command -v "$1" >/dev/null || fail "$1 is missing (Debian package $2; make deps installs it)"
}

# Runs a checker; it must end with 0 and report no issue. AppStream prints an
# issue as an indented "E:", "W:" or "I:" line (pedantic hints are "P:").
clean_run() {
    local out rc
    out=$("$@" 2>&1)
    rc=$?
    echo "$out"
    [ "$rc" -eq 0 ] || fail "$1 ended with $rc"
    if grep -Eq '^[[:space:]]*[EWI]: ' <<<"$out"; then
        fail "$1 reported issues"
    fi
}

check_metainfo() {
    local file=$1 version=$2
    need appstreamcli appstream
    [ -f "$file" ] || fail "$file is missing"
    # --strict: an info-level hint fails too.
    clean_run appstreamcli validate --no-net --strict --no-color "$file"

    # Releases are listed newest first.
    local newest
    newest=$(grep -o '<release [^>]*version="[^"]*"' "$file" | head -n 1 | sed 's/.*version="\([^"]*\)".*/\1/')
    [ "$newest" = "$version" ] ||
        fail "the newest release in $file is '$newest', the build is version $version: add a release entry"
}

check_installed() {
    local cmake=$1 build=$2 id=$3
    need appstreamcli appstream
    need desktop-file-validate desktop-file-utils
    appstreamcli compose --help >/dev/null 2>&1 || fail "appstreamcli compose is missing (Debian package appstream-compose)"

    # Not local: the trap runs after the function has returned.
    scratch=$(mktemp -d) || fail "no scratch folder"
    trap 'rm -rf "$scratch"' EXIT
    local root=$scratch/root
    DESTDIR=$root "$cmake" --install "$build" --prefix /usr >/dev/null || fail "cmake --install failed"

    local entry=$root/usr/share/applications/$id.desktop
    local metainfo=$root/usr/share/metainfo/$id.metainfo.xml
    [ -f "$entry" ] || fail "no menu entry at /usr/share/applications/$id.desktop"
    [ -f "$metainfo" ] || fail "no metainfo at /usr/share/metainfo/$id.metainfo.xml"

    local out
    out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
    [ -z "$out" ] || fail "desktop-file-validate: $out"

    # The entry starts the installed ledger by its absolute path.
    local exec
    exec=$(sed -n 's/^Exec=//p' "$entry")
    case $exec in
        /usr/*/mivra) ;;
        *) fail "Exec=$exec is not the installed mivra" ;;
    esac
    [ -x "$root$exec" ] || fail "Exec=$exec names no installed program"

    check_command_line "$root" "$(dirname "$exec")"

    clean_run appstreamcli validate-tree --no-net --strict --no-color "$root"

    # What a distribution's archive tools make of the tree: one component,
    # launched by the entry, with the icon found and cached.
    clean_run appstreamcli compose --no-net --no-color --print-report=full \
        --origin=paydove --result-root="$scratch/out" "$root"
    local catalog
    catalog=$(gzip -dc "$scratch/out/usr/share/swcatalog/xml/paydove.xml.gz") || fail "compose wrote no catalog"
    grep -q "<id>$id</id>" <<<"$catalog" || fail "the catalog has no component $id"
    grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" <<<"$catalog" ||
        fail "the catalog does not launch $id.desktop"
    grep -q '<icon type="cached"' <<<"$catalog" || fail "the catalog has no icon for $id"
}

# paydove: on PATH as /usr/bin/paydove, a relative symlink to the program
# beside mivra (where its data file is found), and its manual page as Debian
# wants it: gzipped at the highest level without a time stamp, and formatted
# by man without a warning.
check_command_line() {
    local root=$1 programs=$2
    need man man-db
    local link=$root/usr/bin/paydove
    [ -L "$link" ] || fail "/usr/bin/paydove is not a symlink"
    case $(readlink "$link") in
        /*) fail "/usr/bin/paydove points to an absolute path: $(readlink "$link")" ;;
    esac
    [ "$(readlink -f "$link")" = "$(readlink -f "$root$programs/paydove")" ] ||
        fail "/usr/bin/paydove points to $(readlink "$link"), not to $programs/paydove"
    [ -x "$root$programs/paydove" ] || fail "no program $programs/paydove"
    local version
    version=$("$link" --version) || fail "paydove --version failed through the link"
    [[ $version == "paydove "* ]] || fail "paydove --version printed: $version"

    local page=$root/usr/share/man/man1/paydove.1.gz
    [ -f "$page" ] || fail "no manual page at /usr/share/man/man1/paydove.1.gz"
    gzip -t "$page" || fail "the manual page is no gzip file"
    # Bytes 5 to 8 of a gzip header are its time stamp; gzip -n leaves them 0.
    [ "$(od -An -tx1 -j4 -N4 "$page" | tr -d ' \n')" = "00000000" ] || fail "the manual page carries a time stamp"
    local warnings
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man warns about the manual page: $warnings"
}

case ${1:-} in
    metainfo) [ $# -eq 3 ] || fail "usage"; check_metainfo "$2" "$3" ;;
    installed) [ $# -eq 4 ] || fail "usage"; check_installed "$2" "$3" "$4" ;;
    *) fail "usage: $0 metainfo FILE VERSION | installed CMAKE BUILD ID" ;;
esac
echo "ok"
