#!/usr/bin/env bash
# Starts the real program on a virtual X server and checks its player window as a user sees it: caption, outer
# size and place (centred), the splash on the canvas in a screenshot; opens the maker from the popup menu and
# checks it the same way; then Esc closes the maker and ends the program with exit code 0.
set -euo pipefail
program=$(readlink -f "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/inner.sh" <<'INNER'
set -euo pipefail
program=$1
work=$2
export SDL_AUDIODRIVER=dummy
# The program keeps Config.ini beside itself: a copy in the work folder keeps the build folder clean.
cp "$program" "$work/photoalbum"
"$work/photoalbum" >"$work/program.log" 2>&1 &
pid=$!

# The id of the visible window with that caption, waiting up to ten seconds; empty when there is none.
find_window() {
  local id=""
  for _ in $(seq 1 200); do
    id=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && break
    sleep 0.05
  done
  echo "$id"
}

# Checks a window's outer size and that it is centred on the 1280 x 1024 screen; sets x and y to its place.
check_centred() {
  local id=$1 width=$2 height=$3 info w h
  info=$(xwininfo -id "$id")
  x=$(awk '/Absolute upper-left X/ {print $NF}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $NF}' <<<"$info")
  w=$(awk '/Width:/ {print $NF}' <<<"$info")
  h=$(awk '/Height:/ {print $NF}' <<<"$info")
  echo "window $id at $x,$y size ${w}x${h}"
  [ "$w" = "$width" ] && [ "$h" = "$height" ] || { echo "outer size is ${w}x${h}, not ${width}x${height}"; exit 1; }
  [ "$x" = $(((1280 - width) / 2)) ] && [ "$y" = $(((1024 - height) / 2)) ] || { echo "window not centred"; exit 1; }
}

wid=$(find_window 播放相册)
[ -n "$wid" ] || { echo "no window captioned 播放相册"; cat "$work/program.log"; exit 1; }
check_centred "$wid" 660 470

sleep 0.5
xwd -root -silent > "$work/screen.xwd"
convert-im6.q16 "xwd:$work/screen.xwd" "$work/screen.png"
# The splash is a picture, not a plain area: its pixels vary, and it is not the window's grey or white.
spread=$(convert-im6.q16 "$work/screen.png" -crop "600x400+$((x + 20))+$((y + 10))" -colorspace Gray \
  -format "%[fx:standard_deviation]" info:)
mean=$(convert-im6.q16 "$work/screen.png" -crop "600x400+$((x + 20))+$((y + 10))" -colorspace Gray \
  -format "%[fx:mean]" info:)
echo "canvas grey mean $mean, spread $spread"
awk -v s="$spread" 'BEGIN { exit !(s > 0.05) }' || { echo "the canvas shows no picture"; exit 1; }
[ -n "${E2E_SCREENSHOT:-}" ] && cp "$work/screen.png" "$E2E_SCREENSHOT"

# The popup's "重新制作" (the second enabled item) opens the maker, centred at its design size, showing its
# sample photo on the canvas and white around it; Esc closes it again.
xdotool mousemove $((x + 300)) $((y + 200)) click 3
sleep 0.5
xdotool key Down Down Return
mid=$(find_window 制作相册)
[ -n "$mid" ] || { echo "no maker window after 重新制作"; exit 1; }
sleep 0.5
check_centred "$mid" 450 500
xwd -id "$mid" -silent > "$work/maker.xwd"
convert-im6.q16 "xwd:$work/maker.xwd" "$work/maker.png"
[ -n "${E2E_SCREENSHOT:-}" ] && cp "$work/maker.png" "${E2E_SCREENSHOT%.png}-maker.png"
# The sample photo fills the canvas's height (220) and is centred in its 390 width: 346 wide from x = 52.
photo=$(convert-im6.q16 "$work/maker.png" -crop 300x200+75+185 -colorspace Gray -format "%[fx:standard_deviation]" info:)
# The canvas's white margin left of the photo.
margin=$(convert-im6.q16 "$work/maker.png" -crop 15x200+33+185 -colorspace Gray -format "%[fx:mean]" info:)
echo "maker photo spread $photo, canvas margin $margin"
awk -v s="$photo" -v m="$margin" 'BEGIN { exit !(s > 0.05 && m > 0.98) }' || { echo "the maker's canvas is wrong"; exit 1; }
xdotool windowfocus --sync "$mid" 2>/dev/null || xdotool windowfocus "$mid"
xdotool key --clearmodifiers Escape
for _ in $(seq 1 100); do
  xdotool search --onlyvisible --name '^制作相册$' >/dev/null 2>&1 || break
  sleep 0.05
done
if xdotool search --onlyvisible --name '^制作相册$' >/dev/null 2>&1; then
  echo "Esc did not close the maker"
  exit 1
fi
grep -q '^\[album\]' "$work/Config.ini" || { echo "closing the maker stored no settings"; exit 1; }

xdotool windowfocus --sync "$wid" 2>/dev/null || xdotool windowfocus "$wid"
xdotool key --clearmodifiers Escape
for _ in $(seq 1 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
if kill -0 "$pid" 2>/dev/null; then
  echo "Esc did not end the program"
  kill "$pid"
  exit 1
fi
set +e
wait "$pid"
rc=$?
set -e
echo "program ended with exit code $rc"
[ "$rc" = 0 ]
INNER

xvfb-run -a -s "-screen 0 1280x1024x24" bash "$work/inner.sh" "$program" "$work"
