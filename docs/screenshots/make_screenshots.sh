#!/usr/bin/env bash
# make_screenshots.sh <build folder> <bench build folder> [output folder]
#
# Takes the software-centre screenshots (statement-overview.png and
# card-editor.png, 1280 × 800) of mivra on a generated demo ledger, in a
# virtual X screen with no window manager, so that they show the window
# alone. Look at them before publishing them where the metainfo's
# <screenshot> URLs point (https://paydove.example.org/screenshots/).
#
# Needs the programs built (cmake --build <build> --target mivra start), the
# generator built (a -DPAYDOVE_BUILD_BENCH=ON build, target make_ledger), and
# xvfb-run, xdotool and ImageMagick's import.
set -eu

build=$(cd "$1" && pwd)
bench=$(cd "$2" && pwd)
out=$(mkdir -p "${3:-$(dirname "$0")}" && cd "${3:-$(dirname "$0")}" && pwd)
for tool in xvfb-run xdotool import; do
    command -v "$tool" >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$XDG_CONFIG_HOME/Paydove"
# The main window at the top left, 1280 × 800 pixels (in twips).
cat > "$XDG_CONFIG_HOME/Paydove/Paydove.conf" <<'CONF'
[Settings]
MainLeft=0
MainTop=0
MainWidth=19200
MainHeight=12000
CONF

# A decade of a small household's cards, up to date as of today.
QT_QPA_PLATFORM=offscreen "$bench/bench/make_ledger" "$work/demo" \
    --today "$(date +%F)" --transactions 3000 --recompute >/dev/null
cp "$build/bin/mivra" "$build/bin/start" "$build/bin/使用说明.txt" "$work/demo/"

cat > "$work/shoot.sh" <<SHOOT
#!/usr/bin/env bash
"$work/demo/mivra" >"$work/mivra.log" 2>&1 &
pid=\$!
sleep 6
wid=\$(xdotool search --onlyvisible --pid \$pid | head -n 1)
# The statement overview is the first window the ledger opens.
import -window "\$wid" "$out/statement-overview.png"
# F3 opens the card list; a double-click on the sixth card opens its editor.
xdotool mousemove 640 400
xdotool windowfocus --sync "\$wid"
xdotool key F3
sleep 3
xdotool mousemove 120 212 click --repeat 2 --delay 80 1
sleep 3
xdotool mousemove 1279 799
sleep 1
import -window "\$wid" "$out/card-editor.png"
kill \$pid
SHOOT
xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/shoot.sh"
echo "wrote $out/statement-overview.png and $out/card-editor.png"
