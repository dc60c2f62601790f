#!/bin/bash
# The download benchmark: one loopback server, then rounds of curl -o FILE,
# curl -o FILE followed by a sync of the file, and the app's whole
# downloadWallpaper path against the same URL, interleaved so that machine
# noise hits each alike. Prints every run, then the medians and the ratios to
# curl -o with sync, the app's fair partner: it flushes its file to disk too.
#
# usage: bench/downloads/run.sh [BUILD_DIR] [BODY_BYTES] [ROUNDS]
set -euo pipefail

build=${1:-build/bench}
body_bytes=${2:-209715200} # 200 MiB
rounds=${3:-5}

scratch=$(mktemp -d)
server_pid=
cleanup() {
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT

"$build/downloads/clip_server" "$body_bytes" >"$scratch/port" &
server_pid=$!
for _ in $(seq 50); do [ -s "$scratch/port" ] && break; sleep 0.1; done
origin="http://127.0.0.1:$(cat "$scratch/port")"
url="$origin/dl/clip.mp4"

# The app saves into HOME's Downloads folder.
export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config"
mkdir -p "$HOME/Downloads"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

: >"$scratch/curl" >"$scratch/curl+sync" >"$scratch/wallpaper"
for round in $(seq "$rounds"); do
    # curl: MB/s from its own transfer time, peak RSS (KiB) from GNU time.
    line=$(/usr/bin/time -f '%M' -o "$scratch/rss" curl -sS -o "$scratch/curl.mp4" -w '%{size_download} %{time_total}' "$url")
    read -r bytes seconds <<<"$line"
    mbps=$(awk -v b="$bytes" -v s="$seconds" 'BEGIN { printf "%.1f", b / 1e6 / s }')
    rss=$(awk '{ printf "%.1f", $1 / 1024 }' "$scratch/rss")
    echo "curl      bytes=$bytes seconds=$seconds MB/s=$mbps peak_rss_MiB=$rss"
    echo "$mbps $rss" >>"$scratch/curl"
    rm -f "$scratch/curl.mp4"

    # The same, then the file flushed to disk as the app's save does: the fair
    # partner of the wallpaper path.
    start=$(date +%s.%N)
    curl -sS -o "$scratch/curl.mp4" "$url"
    sync -d "$scratch/curl.mp4"
    mbps=$(awk -v b="$body_bytes" -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", b / 1e6 / (e - s) }')
    echo "curl+sync bytes=$body_bytes MB/s=$mbps"
    echo "$mbps $rss" >>"$scratch/curl+sync"
    rm -f "$scratch/curl.mp4"

    line=$("$build/downloads/bench_download" "$origin")
    echo "$line"
    echo "$line" | sed -E 's/.*MB\/s=([0-9.]+) peak_rss_MiB=([0-9.]+).*/\1 \2/' >>"$scratch/wallpaper"
    rm -rf "$HOME/Downloads"/*
    echo "-- round $round of $rounds done"
done

synced_mbps=$(cut -d' ' -f1 "$scratch/curl+sync" | median)
echo
echo "medians over $rounds rounds, body $body_bytes bytes (targets: wallpaper >= 0.9x curl+sync, peak RSS < 100 MiB)"
for tool in curl curl+sync wallpaper; do
    mbps=$(cut -d' ' -f1 "$scratch/$tool" | median)
    rss=$(cut -d' ' -f2 "$scratch/$tool" | median)
    ratio=$(awk -v a="$mbps" -v c="$synced_mbps" 'BEGIN { printf "%.2f", a / c }')
    printf '%-9s %8.1f MB/s  %5sx curl+sync  peak RSS %7.1f MiB\n' "$tool" "$mbps" "$ratio" "$rss"
done
