#!/usr/bin/env bash
# CPU time and resident memory of the video output looping a generated 1080p
# clip for a while, against mpv's own window playing the same clip in the
# same run. Both decode in software under Xvfb (llvmpipe), in a 1280x720
# window, silently.
#
#   bench/player/run.sh [SECONDS] [ROUNDS]     (defaults: 20 s, 3 rounds)
#
# Each round runs the two one after the other; the ratio given at the end is
# the median of the rounds' ratios, as other work on the machine moves single
# figures a lot.
#
# Needs a configured build in build/linux (or TIDEGLASS_BUILD_DIR), ffmpeg,
# Xvfb and the mpv program.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
seconds=${1:-20}
rounds=${2:-3}
build=${TIDEGLASS_BUILD_DIR:-$root/build/linux}
work=$root/build/bench-player
mkdir -p "$work"

ninja -C "$build" tideglass_video_output >/dev/null
cmake -S "$root/bench/player" -B "$work" -G Ninja -DTIDEGLASS_BUILD_DIR="$build" >/dev/null
ninja -C "$work" player_loop >/dev/null

clip=$work/testsrc2-1080p30-10s.mp4
if [ ! -s "$clip" ]; then
    ffmpeg -y -nostdin -loglevel error -f lavfi -i testsrc2=size=1920x1080:rate=30:duration=10 \
        -pix_fmt yuv420p -c:v libx264 -preset veryfast -movflags +faststart "$clip"
fi

# Our own X server, stopped by its PID.
display_file=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -f "$display_file"' EXIT
for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$display_file")"

ticks=$(getconf CLK_TCK)

# Runs a command for $seconds, then prints its CPU seconds (user+system), its
# resident memory at the end and its peak, in MiB.
measure() {
    "$@" >/dev/null 2>&1 &
    local pid=$!
    sleep "$seconds"
    if ! kill -0 "$pid" 2>/dev/null; then
        echo "$1 ended early" >&2
        return 1
    fi
    local stat cpu rss hwm
    stat=$(cut -d')' -f2- "/proc/$pid/stat")
    cpu=$(awk -v t="$ticks" '{ printf "%.2f", ($12 + $13) / t }' <<<"$stat")
    rss=$(awk '/^VmRSS:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
    hwm=$(awk '/^VmHWM:/ { printf "%.1f", $2 / 1024 }' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo "$cpu $rss $hwm"
}

# mpv refuses a software OpenGL renderer unless told it may use one; the
# video output draws with the same llvmpipe.
if command -v mpv >/dev/null && mpv --no-config --vo=gpu --gpu-sw --ao=null --frames=1 "$clip" >/dev/null 2>&1; then
    mpv_vo="gpu --gpu-sw"
else
    mpv_vo=x11
fi

echo "clip: 1920x1080, 30 fps, H.264; window 1280x720; ${seconds} s each, one after the other"
printf '%-6s %-28s %10s %12s %12s\n' "round" "" "CPU s" "RSS MiB" "peak MiB"
ratios=()
for round in $(seq "$rounds"); do
    read -r ours_cpu ours_rss ours_hwm < <(measure "$work/player_loop" "$clip" 1280x720)
    # shellcheck disable=SC2086 # the vo and its flag are two words
    read -r mpv_cpu mpv_rss mpv_hwm < <(measure mpv --no-config --vo=$mpv_vo --ao=null --hwdec=auto-safe \
        --loop-file=inf --geometry=1280x720 --no-osc --no-input-default-bindings --really-quiet "$clip")
    printf '%-6s %-28s %10s %12s %12s\n' "$round" "Tideglass video output" "$ours_cpu" "$ours_rss" "$ours_hwm"
    printf '%-6s %-28s %10s %12s %12s\n' "$round" "mpv --vo=$mpv_vo" "$mpv_cpu" "$mpv_rss" "$mpv_hwm"
    ratios+=("$(awk -v a="$ours_cpu" -v b="$mpv_cpu" 'BEGIN { printf "%.2f", a / b }')")
done
median=$(printf '%s\n' "${ratios[@]}" | sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
echo "CPU ratio per round: ${ratios[*]}; median ${median}x mpv (target: at most 1.3x)"
