#!/usr/bin/env bash
# The Downloaded pane over a folder of COUNT clips (default 500): names and
# thumbnails of the shown rows on a first start (every thumbnail decoded) and
# a second start (all from the cache), and the memory they take. SIZE is the
# clips' picture size; 3840x2160, that of the 4K downloads, makes each clip
# 21 MB and the folder of 500 some 10 GB in the temporary folder.
#   bench/library/run.sh [COUNT=500] [ROUNDS=3] [SIZE=1920x1080]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${TIDEGLASS_BUILD:-$root/build/linux}
count=${1:-500}
rounds=${2:-3}
size=${3:-1920x1080}

cmake --build "$build" --target bench_library app >/dev/null
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

if [ -z "${DISPLAY:-}" ]; then
    Xvfb -displayfd 3 -screen 0 1920x1200x24 -nolisten tcp 3>"$work/display" &
    xvfb_pid=$!
    while [ ! -s "$work/display" ]; do sleep 0.1; done
    export DISPLAY=:$(cat "$work/display")
fi

# One clip of 3 s, copied COUNT times with times one second apart.
ffmpeg -nostdin -loglevel error -f lavfi -i "testsrc2=duration=3:size=$size:rate=25" \
    -pix_fmt yuv420p -c:v libx264 -preset ultrafast -movflags +faststart "$work/clip.mp4"
folder=$work/home/Downloads/Orvik4kWallpaper
mkdir -p "$folder"
now=$(date +%s)
for i in $(seq 1 "$count"); do
    cp "$work/clip.mp4" "$folder/Wallpaper $i-4K.mp4"
    touch -d "@$((now - i))" "$folder/Wallpaper $i-4K.mp4"
done
echo "folder: $count clips of $size, $(stat -c %s "$work/clip.mp4") bytes; load average: $(cut -d' ' -f1-3 /proc/loadavg)"

run() { # NAME CACHE
    HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_CACHE_HOME=$2 QT_QPA_PLATFORM=xcb \
        QT_LOGGING_RULES="tideglass.media.debug=true" \
        "$build/bench/library/bench_library" 2>"$work/$1.log"
    echo "    decoded: $(grep -c 'Probed' "$work/$1.log" || true)"
}

for round in $(seq 1 "$rounds"); do
    cache=$work/cache-$round
    echo "round $round, first start (empty cache):"
    run "first-$round" "$cache"
    echo "round $round, second start (cache kept):"
    run "second-$round" "$cache"
done
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
