#!/usr/bin/env bash
# Measures the CPU use of the idle player: the program is started on a virtual X server with SDL's dummy audio
# driver (set SDL_AUDIODRIVER to try another), left paused with nothing sounding, and its user and system time
# are read from /proc over a span of seconds.
#   scripts/idle-cpu.sh [program] [seconds] [music file]
# With a music file (and xdotool installed) the player first plays it: the file is stored as the background
# music in a Config.ini beside the program (an existing one is kept aside and put back), the space key resumes
# the player, and after two seconds a second space pauses it again; the measure starts four seconds later,
# once the audio device has closed.
# Prints the share of one core that the paused player used.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=$(realpath "${1:-$root/build/bin/photoalbum}")
span=${2:-10}
music=${3:-}
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
config="$(dirname "$program")/Config.ini"
if [ -n "$music" ]; then
  command -v xdotool >/dev/null || { echo "xdotool is needed to play music first" >&2; exit 1; }
  [ -e "$config" ] && mv "$config" "$config.idle-cpu-saved"
  # A settings file with the UTF-8 mark is read as UTF-8.
  printf '\xEF\xBB\xBF[album]\n背景音乐文件=%s\n' "$(realpath "$music")" >"$config"
fi
restore() {
  if [ -n "$music" ]; then
    rm -f "$config"
    [ -e "$config.idle-cpu-saved" ] && mv "$config.idle-cpu-saved" "$config"
  fi
  return 0
}

xvfb-run -a -s "-screen 0 1280x1024x24" "$program" >/dev/null 2>&1 &
runner=$!
pid=""
for _ in $(seq 100); do
  pid=$(pgrep -n -x -f "$program" || true)
  [ -n "$pid" ] && break
  sleep 0.1
done
if [ -z "$pid" ]; then
  echo "the program did not start" >&2
  exit 1
fi
trap 'kill "$pid" 2>/dev/null || true; wait "$runner" 2>/dev/null || true; restore' EXIT

# The player starts paused; start-up work is left to settle first.
sleep 3
if [ -n "$music" ]; then
  # The program's own X server and its key, as xvfb-run gave them.
  display=$(tr '\0' '\n' <"/proc/$pid/environ" | sed -n 's/^DISPLAY=//p')
  export XAUTHORITY
  XAUTHORITY=$(tr '\0' '\n' <"/proc/$pid/environ" | sed -n 's/^XAUTHORITY=//p')
  window=$(DISPLAY=$display xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
  DISPLAY=$display xdotool key --window "$window" space
  sleep 2
  echo "while the music plays: $(ls "/proc/$pid/task" | wc -l) threads"
  DISPLAY=$display xdotool key --window "$window" space
  # The audio device stays open for three seconds after the last sound, so that a quick resume is cheap;
  # the measure starts once it has closed.
  sleep 4
fi
ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$span"
after=$(ticks)
threads=$(ls "/proc/$pid/task" | wc -l)
awk -v t=$((after - before)) -v hz="$hz" -v s="$span" -v n="$threads" -v d="$SDL_AUDIODRIVER" \
  'BEGIN { printf "paused player: %.2f %% of a core over %d s (%d threads, SDL_AUDIODRIVER=%s)\n", 100 * t / hz / s, s, n, d }'
