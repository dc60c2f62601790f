#!/bin/bash
# The UI benchmarks, run by hand (see README.md):
#   1. start-up: process start to the first presented frame, the app's home
#      screen against a minimal Qt Quick Controls window in the Material style;
#   2. the grid with 5,000 wallpapers, page after page: resident memory before,
#      at its peak and after scrolling to the end and back, the frame times
#      while scrolling, and how long each further page took to show;
#   3. start-up of the Windows build (build/windows/dist) under Wine against
#      the same minimal window built with the Windows SDK, each from process
#      start to its first presented frame;
#   4. a second start with a warm preview cache: the first screen of
#      previews drawn without asking the site for a preview.
# Builds what it needs, starts its own Xvfb and the sample catalogue, prints
# every run and then the medians. Logs and screenshots of the last run are
# left in build/bench-ui/results.
#
# usage: bench/ui/run.sh [STARTUP_ROUNDS=10] [GRID_ROUNDS=3] [WINE_ROUNDS=0] [PREVIEW_ROUNDS=3]
#        (0 skips a part)
# environment: TIDEGLASS_BUILD=build/linux (the app's build directory),
#              WHEEL_CLICKS_PER_SECOND=20 (the scrolling speed),
#              GRID_WALLPAPERS=5000 (the grid's catalogue)
#              GRID_LOGGING_RULES= (more logging rules for the grid part)
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
startup_rounds=${1:-10}
grid_rounds=${2:-3}
wine_rounds=${3:-0}
preview_rounds=${4:-3}
grid_wallpapers=${GRID_WALLPAPERS:-5000}
windows_dist="$root/build/windows/dist"
app_build=$(cd "$root" && realpath "${TIDEGLASS_BUILD:-build/linux}")
bench_build="$root/build/bench-ui"
results="$bench_build/results"

if [ -z "${TIDEGLASS_BENCH_UI_INSIDE:-}" ]; then
    ninja -C "$app_build" -j1 tideglass app tideglass-sample-site
    [ -f "$bench_build/build.ninja" ] || cmake -S "$root/bench/ui" -B "$bench_build" -G Ninja >/dev/null
    ninja -C "$bench_build" -j1
    # The app's origin is a build setting. A private network namespace gives
    # this run a loopback of its own, so its sample site can take that port
    # whatever else runs on the machine; without one the port must be free.
    if unshare -rn true 2>/dev/null; then
        exec unshare -rn env TIDEGLASS_BENCH_UI_INSIDE=netns "$0" "$@"
    fi
    exec env TIDEGLASS_BENCH_UI_INSIDE=host "$0" "$@"
fi
[ "$TIDEGLASS_BENCH_UI_INSIDE" = netns ] && ip link set lo up

origin=$(sed -n 's/^TIDEGLASS_SITE_BASE_URL:[A-Z]*=//p' "$app_build/CMakeCache.txt")
# An empty origin is the built-in catalogue, which the app serves itself (and
# start-up is measured with it); the grid's larger catalogue comes from the
# sample site on the usual port, named with --site.
[ -n "$origin" ] || origin=http://127.0.0.1:47615
port=${origin##*:}
port=${port%%/*}
if [ -n "$(ss -Hltn "sport = :$port")" ]; then
    echo "port $port is taken; configure a build with -DTIDEGLASS_SITE_BASE_URL=http://127.0.0.1:FREE_PORT and set TIDEGLASS_BUILD" >&2
    exit 1
fi
app="$app_build/bin/tideglass"
site="$app_build/tools/sample-site/tideglass-sample-site"
bare="$bench_build/bare_window"
clock="$bench_build/line_clock"
sampler="$bench_build/cpu_sampler"

scratch=$(mktemp -d)
xvfb_pid=
app_on_site="$scratch/app-on-site"
printf '#!/bin/sh\nexec "%s" --site "%s" "$@"\n' "$app" "$origin" >"$app_on_site"
chmod +x "$app_on_site"
site_pid=
clock_pid=
child_pid=
sampler_pid=
cleanup() {
    for pid in $sampler_pid $child_pid $clock_pid $site_pid $xvfb_pid; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
rm -rf "$results"
mkdir -p "$results"

# A display of our own: the first number with neither a lock nor a socket.
display=93
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
# The screen is the window's size: the app centres its window, which so sits at 0,0.
Xvfb ":$display" -screen 0 1280x720x24 -nolisten tcp 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done

# Mesa's software renderer (Xvfb has no other); Qt's frame log on stderr,
# which line_clock timestamps; a scratch home and runtime folder.
export DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1 QT_FORCE_STDERR_LOGGING=1
export HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" XDG_CACHE_HOME="$scratch/home/.cache"
mkdir -p "$HOME" && mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM QSG_RENDER_LOOP QT_QUICK_BACKEND

now() { "$clock" --now; }
mb() { awk '{ printf "%.1f", $1 * 1024 / 1e6 }'; } # KiB to MB
verdict() { awk -v v="$1" -v t="$2" 'BEGIN { print (v <= t) ? "met" : "MISSED" }'; }
# A column of a file, with the rows that have none ("-") left out.
column() { awk -v c="$1" '$c != "-" { print $c }' "$2"; } # COLUMN FILE
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR) print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

start_site() { # WALLPAPERS
    : >"$scratch/site"
    "$site" --port "$port" --content "$app_build/sample-content" --wallpapers "$1" >"$scratch/site" &
    site_pid=$!
    for _ in $(seq 1200); do [ -s "$scratch/site" ] && return; sleep 0.1; done
    echo "the sample site did not start" >&2
    exit 1
}
stop_site() {
    kill "$site_pid" && wait "$site_pid" || true
    site_pid=
}

# Runs a program under line_clock into LOG in the background; sets
# clock_pid and child_pid.
launch() { # LOG PROGRAM
    : >"$1" # there before the loop below reads it
    "$clock" -- "$2" >"$1" &
    clock_pid=$!
    child_pid=
    for _ in $(seq 200); do
        child_pid=$(awk '$2 == "spawn" { print $3; exit }' "$1")
        [ -n "$child_pid" ] && return
        sleep 0.05
    done
    echo "cannot start $2" >&2
    exit 1
}
finish() {
    kill "$child_pid" 2>/dev/null || true
    # line_clock ends when the program's stderr closes, which helpers the
    # program started may still hold open: give it ten seconds, then stop it.
    for _ in $(seq 100); do kill -0 "$clock_pid" 2>/dev/null || break; sleep 0.1; done
    kill "$clock_pid" 2>/dev/null || true
    wait "$clock_pid" 2>/dev/null || true
    clock_pid=
    child_pid=
}

# The time of the first presented frame in a log: the first "frame rendered"
# line of the render thread whose pass did not skip rendering (the very first
# pass only sets up the swap chain and says so).
first_frame() { # LOG
    awk '/window not ready, skipping render/ { skipped = 1 }
         /syncAndRender: frame rendered/ { if (!skipped) { print $1; exit } skipped = 0 }' "$1"
}
last_frame() { # LOG
    { grep -h 'syncAndRender: frame rendered' "$1" || awk '$2 == "spawn"' "$1"; } | tail -n 1 | cut -d' ' -f1
}
# Waits until the app has presented no frame for SECONDS: nothing animates,
# nothing is loading.
wait_idle() { # LOG SECONDS
    while :; do
        if awk -v n="$(now)" -v l="$(last_frame "$1")" -v q="$2" 'BEGIN { exit !(n - l >= q) }'; then return; fi
        sleep 0.2
    done
}
# The app's resident memory now (VmRSS), or with "peak" its most so far (VmHWM).
rss_kib() { # [peak]
    if ! kill -0 "$child_pid" 2>/dev/null; then
        echo "the app is gone: it crashed or quit (its log is in $results)" >&2
        exit 1
    fi
    awk -v field="$([ "${1:-}" = peak ] && echo VmHWM || echo VmRSS):" '$1 == field { print $2 }' "/proc/$child_pid/status"
}
screen_sum() { import -window root rgb:- | md5sum | cut -d' ' -f1; }

echo "load before the run: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores; display :$display; $origin${TIDEGLASS_BENCH_UI_INSIDE:+ ($TIDEGLASS_BENCH_UI_INSIDE)}"

# --- 1. Start-up -------------------------------------------------------------

# Runs two programs ROUNDS times after one warm-up round, alternating which
# goes first so that neither always runs second, and takes each run's time
# from process start to its first presented frame (and to its window's first
# exposure). Prints every round; leaves one time a line, of the counted
# rounds, in $scratch/startup-NAME and $scratch/exposed-NAME.
startup_rounds() { # ROUNDS NAME1 PROGRAM1 NAME2 PROGRAM2
    local rounds=$1
    local -A programs=(["$2"]=$3 ["$4"]=$5)
    : >"$scratch/startup-$2" >"$scratch/startup-$4" >"$scratch/exposed-$2" >"$scratch/exposed-$4"
    for round in $(seq 0 "$rounds"); do
        order="$2 $4"
        [ $((round % 2)) = 1 ] && order="$4 $2"
        line="round $round:"
        for name in $order; do
            log="$results/startup-$name.log"
            launch "$log" "${programs[$name]}"
            frame=
            for _ in $(seq 1200); do
                frame=$(first_frame "$log")
                [ -n "$frame" ] && break
                sleep 0.05
            done
            finish
            [ -n "$frame" ] || { echo "no frame from $name (its log: $log)" >&2; exit 1; }
            spawn=$(awk '$2 == "spawn" { print $1; exit }' "$log")
            exposed=$(grep -m 1 'exposureChanged()' "$log" | cut -d' ' -f1)
            ms=$(awk -v f="$frame" -v s="$spawn" 'BEGIN { printf "%.1f", (f - s) * 1000 }')
            line="$line $name ${ms} ms"
            if [ -n "$exposed" ]; then
                exposed_ms=$(awk -v f="$exposed" -v s="$spawn" 'BEGIN { printf "%.1f", (f - s) * 1000 }')
                line="$line (exposed at $exposed_ms)"
                [ "$round" -gt 0 ] && echo "$exposed_ms" >>"$scratch/exposed-$name"
            fi
            [ "$round" -gt 0 ] && echo "$ms" >>"$scratch/startup-$name"
            sleep 0.5
        done
        echo "$line$([ "$round" = 0 ] && echo ' (warm-up, not counted)')"
    done
}

benchmark_startup() {
    export QT_LOGGING_RULES="qt.scenegraph.time.renderloop.debug=true;qt.scenegraph.renderloop.debug=true"
    start_site 60 # the catalogue's default size, as the README's run command serves it
    echo
    echo "== start-up: process start to the first presented frame ($startup_rounds rounds after one warm-up)"
    startup_rounds "$startup_rounds" bare "$bare" app "$app"
    stop_site
    bare_ms=$(median <"$scratch/startup-bare")
    app_ms=$(median <"$scratch/startup-app")
    startup_ratio=$(awk -v a="$app_ms" -v b="$bare_ms" 'BEGIN { printf "%.2f", a / b }')
}

# --- 2. Grid with 5,000 wallpapers ----------------------------------------
benchmark_grid() {
    # The pane logs asking for a page and adding its cards, the site layer
    # each page's fetch and parse.
    export QT_LOGGING_RULES="qt.scenegraph.time.renderloop.debug=true;tideglass.ui.debug=true;tideglass.site.debug=true${GRID_LOGGING_RULES:+;$GRID_LOGGING_RULES}"
    # The pointer rests in the gap between the first two columns: the wheel
    # reaches the grid, and no card passes under the pointer, so the frames are
    # those of scrolling and loading previews, not of hover effects. The window
    # is 1280x720, the whole screen: side pane 261 px, pane margins 16, four columns of
    # (987 + 20) / 4 px with 20 px of spacing at their right.
    pointer_x=518
    pointer_y=420
    clicks_per_second=${WHEEL_CLICKS_PER_SECOND:-20}

    # Sends wheel clicks (BUTTON 5 down, 4 up) at a steady rate until the grid
    # stops moving: no frame while the last 0.6 s of clicks went out, and one
    # more second of clicks changes nothing on the screen.
    scroll_to_end() { # LOG BUTTON
        while :; do
            xdotool click --repeat "$clicks_per_second" --delay $((1000 / clicks_per_second)) "$2"
            if awk -v n="$(now)" -v l="$(last_frame "$1")" 'BEGIN { exit !(n - l >= 0.6) }'; then
                before=$(screen_sum)
                xdotool click --repeat "$clicks_per_second" --delay $((1000 / clicks_per_second)) "$2"
                sleep 0.5
                [ "$(screen_sum)" = "$before" ] && return
            fi
        done
    }

    # The frame times of one scroll: intervals between consecutive presented
    # frames from START to END, in ms, one a line.
    frame_intervals() { # LOG START END
        grep -h 'syncAndRender: frame rendered' "$1" |
            awk -v s="$2" -v e="$3" '$1 >= s && $1 <= e { if (seen) printf "%.3f\n", ($1 - last) * 1000; last = $1; seen = 1 }'
    }
    # Each page after the first: from asking for it to the first frame
    # presented after its cards were added, against its fetch and parse
    # alone, and where the rest went: from the read to the cards added, and
    # from there to that frame; then the user's wait: from the first frame
    # that showed the last row of the page before it (its last card in
    # sight) to that frame, negative when the cards came first, and that
    # wait over the fetch and parse. "PAGE WAIT_MS FETCH_AND_PARSE_MS RATIO
    # TO_ADDED_MS TO_DRAWN_MS END_TO_SHOWN_MS END_RATIO", one a line; the
    # last two are "-" for a page whose predecessor's end never came in sight.
    page_waits() { # LOG
        awk '
            function after(word,   i) { for (i = 1; i < NF; i++) if ($i == word) return $(i + 1) }
            /Asking for page/ { asked[$NF] = $1 }
            /Read page [0-9]+ in/ { read[after("page")] = after("in"); readAt[after("page")] = $1 }
            /Page [0-9]+ shown:/ { n = after("Page"); sub(":", "", n); adding[n] = 1; added[n] = $1 }
            /End of page [0-9]+ in sight/ { ending[after("page")] = 1 }
            /syncAndRender: frame rendered/ {
                for (n in adding) { drawn[n] = $1; delete adding[n] }
                for (n in ending) { endSeen[n] = $1; delete ending[n] }
            }
            END {
                for (n in drawn)
                    if ((n in asked) && read[n] > 0) {
                        printf "%d %.1f %.1f %.2f %.1f %.1f", n, (drawn[n] - asked[n]) * 1000, read[n],
                               (drawn[n] - asked[n]) * 1000 / read[n], (added[n] - readAt[n]) * 1000, (drawn[n] - added[n]) * 1000
                        if ((n - 1) in endSeen)
                            printf " %.1f %.2f\n", (drawn[n] - endSeen[n - 1]) * 1000, (drawn[n] - endSeen[n - 1]) * 1000 / read[n]
                        else
                            printf " - -\n"
                    }
            }' "$1" | sort -n
    }
    p95() { sort -g | awk '{ v[NR] = $1 } END { if (NR) { i = int(0.95 * NR + 0.999999); print v[i < 1 ? 1 : i] } }'; }
    # The frames over 50 ms of one scroll: "START END" of each, one a line.
    slow_frames() { # LOG START END
        grep -h 'syncAndRender: frame rendered' "$1" |
            awk -v s="$2" -v e="$3" '$1 >= s && $1 <= e { if (seen && ($1 - last) * 1000 > 50) print last, $1; last = $1; seen = 1 }'
    }
    # What the machine's cores did besides drawing, in the given time spans
    # ("START END" lines on stdin): the share of all cores taken by other
    # processes (all but the app, Xvfb and the site: the benchmark's own
    # tools, anything else on the machine) and stolen by the hypervisor, in
    # percent, "OTHERS STEAL": over all the spans, or with "each" for each
    # span. The samples come every 50 ms, the counts in clock ticks (10 ms),
    # and a process's count is read a moment after the machine's, so short
    # spans are coarse (a negative share reads as 0).
    cpu_shares() { # CPU_LOG [each]
        awk -v cores="$(nproc)" -v hz="$(getconf CLK_TCK)" -v each="${2:-}" '
            function share(ticks, seconds) { return ticks > 0 ? 100 * ticks / (hz * seconds * cores) : 0 }
            NR == FNR { spans[++n] = $0; next }
            { t[++m] = $1; busy[m] = $2; steal[m] = $3; ours[m] = $4 + $5 + $6 }
            END {
                for (i = 1; i <= n; i++) {
                    split(spans[i], span, " ")
                    a = 0; b = 0
                    for (j = 1; j <= m; j++) {
                        if (t[j] <= span[1]) a = j
                        if (t[j] >= span[2] && !b) b = j
                    }
                    if (!a || !b) continue
                    spanOthers = (busy[b] - busy[a]) - (ours[b] - ours[a])
                    spanStolen = steal[b] - steal[a]
                    if (each) printf "%.0f %.0f\n", share(spanOthers, t[b] - t[a]), share(spanStolen, t[b] - t[a])
                    seconds += t[b] - t[a]; others += spanOthers; stolen += spanStolen
                }
                if (!each && seconds > 0) printf "%.0f %.0f\n", share(others, seconds), share(stolen, seconds)
            }' - "$1"
    }

    # How long the app's GUI and render threads waited for a core while ready
    # to run, around each given span ("START END" lines on stdin), from the
    # samples just before and just after it (so over at least 50 ms more than
    # the span), and how long the GUI thread ran in those samples:
    # "SPAN_MS GUI_WAIT_MS RENDER_WAIT_MS GUI_RAN_MS SAMPLED_MS", one a line.
    thread_waits() { # CPU_LOG
        awk 'NR == FNR { spans[++n] = $0; next }
             { t[++m] = $1; ran[m] = $(NF - 2); gui[m] = $(NF - 1); render[m] = $NF }
             END {
                 for (i = 1; i <= n; i++) {
                     split(spans[i], span, " ")
                     a = 0; b = 0
                     for (j = 1; j <= m; j++) {
                         if (t[j] <= span[1]) a = j
                         if (t[j] >= span[2] && !b) b = j
                     }
                     if (a && b)
                         printf "%.1f %.1f %.1f %.1f %.1f\n", (span[2] - span[1]) * 1000, (gui[b] - gui[a]) / 1000, (render[b] - render[a]) / 1000,
                                (ran[b] - ran[a]) / 1000, (t[b] - t[a]) * 1000
                 }
             }' - "$1"
    }

    echo
    echo "== grid: memory, frame times and pages ($grid_wallpapers wallpapers; $grid_rounds rounds; $clicks_per_second wheel clicks a second)"
    : >"$scratch/rss-empty"
    # The empty window: the same app and screens with nothing to list (no site
    # answers, so both panes show their failure text).
    for round in $(seq "$grid_rounds"); do
        log="$results/empty.log"
        launch "$log" "$app_on_site"
        sleep 1
        wait_idle "$log" 2
        rss=$(rss_kib)
        echo "$rss" >>"$scratch/rss-empty"
        import -window root -crop 1280x720+0+0 "$results/empty.png"
        finish
        echo "empty window round $round: RSS $(echo "$rss" | mb) MB"
        sleep 0.5
    done

    start_site "$grid_wallpapers"
    : >"$scratch/rss-top" >"$scratch/rss-end" >"$scratch/rss-back" >"$scratch/rss-peak" >"$scratch/pages" >"$scratch/max" >"$scratch/p95" >"$scratch/all" >"$scratch/slow-unstolen" >"$scratch/slow-waits"
    for round in $(seq "$grid_rounds"); do
        log="$results/grid-$round.log"
        rm -rf "$XDG_CACHE_HOME" # every round fetches its previews, as the first start does
        launch "$log" "$app_on_site"
        "$sampler" "$child_pid" "$xvfb_pid" "$site_pid" >"$results/cpu-$round.log" &
        sampler_pid=$!
        sleep 1
        wait_idle "$log" 2 # the listing and the first previews shown
        top=$(rss_kib)
        import -window root -crop 1280x720+0+0 "$results/grid-top.png"
        xdotool mousemove "$pointer_x" "$pointer_y"
        sleep 1
        wait_idle "$log" 1

        down_start=$(now)
        scroll_to_end "$log" 5
        down_end=$(last_frame "$log")
        wait_idle "$log" 2
        end=$(rss_kib)
        import -window root -crop 1280x720+0+0 "$results/grid-end.png"

        up_start=$(now)
        scroll_to_end "$log" 4
        up_end=$(last_frame "$log")
        wait_idle "$log" 2
        back=$(rss_kib)
        peak=$(rss_kib peak)
        import -window root -crop 1280x720+0+0 "$results/grid-back.png"
        kill "$sampler_pid" && wait "$sampler_pid" 2>/dev/null || true
        sampler_pid=
        finish

        { frame_intervals "$log" "$down_start" "$down_end"; frame_intervals "$log" "$up_start" "$up_end"; } >"$scratch/round"
        cat "$scratch/round" >>"$scratch/all"
        frames=$(wc -l <"$scratch/round")
        max=$(sort -g "$scratch/round" | tail -n 1)
        p=$(p95 <"$scratch/round")
        slow=$(awk '$1 > 50' "$scratch/round" | wc -l)
        scroll_share=$(printf '%s %s\n%s %s\n' "$down_start" "$down_end" "$up_start" "$up_end" | cpu_shares "$results/cpu-$round.log")
        slow_spans=$(slow_frames "$log" "$down_start" "$down_end"; slow_frames "$log" "$up_start" "$up_end")
        slow_share=
        if [ -n "$slow_spans" ]; then
            slow_share=$(echo "$slow_spans" | cpu_shares "$results/cpu-$round.log")
            # Frames over 50 ms while the hypervisor took a fifth of the
            # cores or more measure the machine, not the app.
            echo "$slow_spans" | cpu_shares "$results/cpu-$round.log" each | awk '$2 < 20' >>"$scratch/slow-unstolen"
            echo "$slow_spans" | thread_waits "$results/cpu-$round.log" >"$scratch/round-waits"
            cat "$scratch/round-waits" >>"$scratch/slow-waits"
        fi
        echo "$top" >>"$scratch/rss-top"; echo "$end" >>"$scratch/rss-end"; echo "$back" >>"$scratch/rss-back"
        echo "$peak" >>"$scratch/rss-peak"
        page_waits "$log" >"$scratch/round-pages"
        cat "$scratch/round-pages" >>"$scratch/pages"
        echo "$max" >>"$scratch/max"; echo "$p" >>"$scratch/p95"
        printf 'round %s: RSS top %s, end %s, back %s, peak %s MB; down %.1f s, up %.1f s; %d frames, max %.1f ms, p95 %.1f ms, %d over 50 ms\n' \
            "$round" "$(echo "$top" | mb)" "$(echo "$end" | mb)" "$(echo "$back" | mb)" "$(echo "$peak" | mb)" \
            "$(awk -v a="$down_start" -v b="$down_end" 'BEGIN { print b - a }')" \
            "$(awk -v a="$up_start" -v b="$up_end" 'BEGIN { print b - a }')" \
            "$frames" "$max" "$p" "$slow"
        read -r others stolen <<<"$scroll_share"
        printf '         cores taken by other processes %s%%, stolen %s%% while scrolling' "${others:-?}" "${stolen:-?}"
        if [ -n "$slow_share" ]; then
            read -r others stolen <<<"$slow_share"
            printf '; during the frames over 50 ms: %s%%, %s%%' "$others" "$stolen"
        fi
        echo
        if [ -n "$slow_share" ]; then
            printf '         frames over 50 ms (GUI thread waiting for a core, render thread waiting, GUI thread running, in the samples around it):'
            awk '{ printf " %s ms (%s, %s, %s of %s)", $1, $2, $3, $4, $5 }' "$scratch/round-waits"
            echo
        fi
        printf '         %d further pages shown: from asking to the cards drawn over fetch and parse, median %sx, most %sx;\n' \
            "$(wc -l <"$scratch/round-pages")" "$(cut -d' ' -f4 "$scratch/round-pages" | median)" \
            "$(cut -d' ' -f4 "$scratch/round-pages" | sort -g | tail -n 1)"
        printf '         from the end of the page before in sight to the cards drawn, median %s ms, most %s ms, most %sx fetch and parse\n' \
            "$(column 7 "$scratch/round-pages" | median)" \
            "$(column 7 "$scratch/round-pages" | sort -g | tail -n 1)" \
            "$(column 8 "$scratch/round-pages" | sort -g | tail -n 1)"
        sleep 0.5
    done
    stop_site

    empty=$(median <"$scratch/rss-empty")
    peak_growth=$(awk -v p="$(median <"$scratch/rss-peak")" -v e="$empty" 'BEGIN { printf "%.1f", (p - e) * 1024 / 1e6 }')
    back=$(median <"$scratch/rss-back")
    end=$(median <"$scratch/rss-end")
    growth=$(awk -v b="$back" -v e="$empty" 'BEGIN { printf "%.1f", (b - e) * 1024 / 1e6 }')
}

# --- 3. Windows start-up under Wine -----------------------------------------
benchmark_wine_startup() {
    if [ ! -f "$windows_dist/tideglass.exe" ]; then
        echo "no $windows_dist/tideglass.exe: scripts/build-windows makes it once the Windows SDK is built" >&2
        exit 1
    fi
    export QT_LOGGING_RULES="qt.scenegraph.time.renderloop.debug=true;qt.scenegraph.renderloop.debug=true"
    export WINEPREFIX="$scratch/wine" WINEARCH=win64 WINEDEBUG=-all
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    wine wineboot -i >"$scratch/wineboot.log" 2>&1 </dev/null
    # Wine passes no QT_ variable from here to Windows programs; the user's
    # environment in the registry reaches them.
    wine reg add 'HKCU\Environment' /v QT_FORCE_STDERR_LOGGING /d 1 /f >/dev/null 2>&1
    wine reg add 'HKCU\Environment' /v QT_LOGGING_RULES /d "$QT_LOGGING_RULES" /f >/dev/null 2>&1
    wineserver -w
    # A server that stays between the rounds, as a Windows session's would,
    # with its services started here rather than inside a timed round (where
    # they would also keep line_clock's pipe open).
    wineserver -p
    wine cmd /c exit >/dev/null 2>&1 </dev/null
    printf '#!/bin/sh\nexec wine "%s"\n' "$windows_dist/tideglass.exe" >"$scratch/windows-app"
    chmod +x "$scratch/windows-app"
    # The reference: the same minimal Material window as on Linux, built with
    # the Windows SDK and run from a copy of the package, beside the same Qt.
    local sdk reference_build="$root/build/bench-ui-windows"
    sdk=$("$root/scripts/build-windows-sdk" --print-dir)
    [ -f "$reference_build/build.ninja" ] || cmake -S "$root/bench/ui" -B "$reference_build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$sdk/prefix/lib/cmake/Qt6/qt.toolchain.cmake" >/dev/null
    cmake --build "$reference_build" --target bare_window >/dev/null
    rm -rf "$scratch/windows-reference"
    cp -r "$windows_dist" "$scratch/windows-reference"
    cp "$reference_build/bare_window.exe" "$scratch/windows-reference/"
    printf '#!/bin/sh\nexec wine "%s"\n' "$scratch/windows-reference/bare_window.exe" >"$scratch/windows-bare"
    chmod +x "$scratch/windows-bare"
    start_site 60
    echo
    echo "== start-up under Wine: process start to the first presented frame ($wine_rounds rounds after one warm-up)"
    startup_rounds "$wine_rounds" reference "$scratch/windows-bare" windows "$scratch/windows-app"
    stop_site
    reference_ms=$(median <"$scratch/startup-reference")
    windows_ms=$(median <"$scratch/startup-windows")
    wine_ratio=$(awk -v w="$windows_ms" -v r="$reference_ms" 'BEGIN { printf "%.2f", w / r }')
}

# --- 4. Second start with a warm preview cache ------------------------------
benchmark_warm_previews() {
    # The app logs each preview it asks the site for ("Fetching preview").
    export QT_LOGGING_RULES="qt.scenegraph.time.renderloop.debug=true;tideglass.ui.debug=true"
    xdotool mousemove 1900 1060 # no card under the pointer
    start_site 60
    echo
    echo "== second start with a warm preview cache ($preview_rounds rounds): process start to the first screen of previews drawn"
    : >"$scratch/previews-cold" >"$scratch/previews-warm" >"$scratch/fetches-warm"
    # The time from process start to the last frame before the app went
    # idle for two seconds: the frame that drew the last preview in sight.
    drawn_ms() { # LOG
        awk -v l="$(last_frame "$1")" '$2 == "spawn" { printf "%.0f", (l - $1) * 1000; exit }' "$1"
    }
    fetches() { grep -c 'Fetching preview' "$1" || true; } # LOG
    for round in $(seq "$preview_rounds"); do
        rm -rf "$XDG_CACHE_HOME"
        for start in cold warm; do
            log="$results/previews-$start-$round.log"
            launch "$log" "$app_on_site"
            sleep 1
            wait_idle "$log" 2
            import -window root "$results/previews-$start-$round.png"
            finish
            drawn_ms "$log" >>"$scratch/previews-$start"
            echo >>"$scratch/previews-$start"
            sleep 0.5
        done
        fetches "$results/previews-warm-$round.log" >>"$scratch/fetches-warm"
        # The software renderer's blending may differ by a level or two
        # between runs: only pixels apart by more than 5 % count.
        differing=$(compare -metric AE -fuzz 5% "$results/previews-cold-$round.png" "$results/previews-warm-$round.png" null: 2>&1 || true)
        printf 'round %s: cold start %s ms, %s preview requests; warm start %s ms, %s preview requests; pixels differing: %s\n' \
            "$round" "$(tail -n 1 "$scratch/previews-cold")" "$(fetches "$results/previews-cold-$round.log")" \
            "$(tail -n 1 "$scratch/previews-warm")" "$(tail -n 1 "$scratch/fetches-warm")" "$differing"
    done
    stop_site
}

report_startup() {
    printf 'start-up   reference window %s ms, app %s ms: %sx (target <= 1.1x: %s)\n' \
        "$bare_ms" "$app_ms" "$startup_ratio" "$(verdict "$startup_ratio" 1.1)"
    printf '           window exposed at: reference window %s ms, app %s ms\n' \
        "$(median <"$scratch/exposed-bare")" "$(median <"$scratch/exposed-app")"
}
report_grid() {
    printf 'memory     RSS empty window %s MB; listing shown %s MB; at the end %s MB; back at the top %s MB\n' \
        "$(echo "$empty" | mb)" "$(median <"$scratch/rss-top" | mb)" "$(echo "$end" | mb)" "$(echo "$back" | mb)"
    printf '           back at the top minus the empty window: %s MB (target with 1,000 wallpapers <= 150 MB: %s)\n' "$growth" "$(verdict "$growth" 150)"
    printf '           peak minus the empty window: %s MB (target with 5,000 wallpapers <= 250 MB: %s)\n' "$peak_growth" "$(verdict "$peak_growth" 250)"
    local reached
    reached=$(column 8 "$scratch/pages" | sort -g | tail -n 1)
    printf 'pages      %d further pages over all rounds (%d after an end in sight): from reaching the end of page n (its last row in sight) to page n+1'"'"'s cards drawn,\n' \
        "$(wc -l <"$scratch/pages")" "$(column 8 "$scratch/pages" | wc -l)"
    printf '           median %s ms, most %s ms (0 or less: the cards were there first); over the fetch and parse alone, median %sx, most %sx (target <= 1.5x: %s)\n' \
        "$(column 7 "$scratch/pages" | median)" "$(column 7 "$scratch/pages" | sort -g | tail -n 1)" \
        "$(column 8 "$scratch/pages" | median)" "$reached" "$(verdict "${reached:-inf}" 1.5)"
    printf '           stricter, from the pane asking for page n+1 (two rows before the end) to its cards drawn: median %s ms, over the fetch and parse median %sx, most %sx\n' \
        "$(cut -d' ' -f2 "$scratch/pages" | median)" "$(cut -d' ' -f4 "$scratch/pages" | median)" "$(cut -d' ' -f4 "$scratch/pages" | sort -g | tail -n 1)"
    printf '           fetch and parse median %s ms; beyond it (medians): %s ms from the read to the cards added, %s ms from there to the next frame\n' \
        "$(cut -d' ' -f3 "$scratch/pages" | median)" "$(cut -d' ' -f5 "$scratch/pages" | median)" "$(cut -d' ' -f6 "$scratch/pages" | median)"
    printf 'frames     max %s ms, p95 %s ms (medians of the rounds); over all rounds max %s ms, p95 %s ms, %d of %d over 50 ms (target: none: %s)\n' \
        "$(median <"$scratch/max")" "$(median <"$scratch/p95")" "$(sort -g "$scratch/all" | tail -n 1)" "$(p95 <"$scratch/all")" \
        "$(awk '$1 > 50' "$scratch/all" | wc -l)" "$(wc -l <"$scratch/all")" "$(verdict "$(sort -g "$scratch/all" | tail -n 1)" 50)"
    printf '           of those, %d came while the hypervisor took less than a fifth of the cores\n' "$(wc -l <"$scratch/slow-unstolen")"
    printf '           and %d were over 50 ms still without the longer of the GUI and render threads'"'"' waits for a core around them\n' \
        "$(awk '$1 - ($2 > $3 ? $2 : $3) > 50' "$scratch/slow-waits" | wc -l)"
}

report_warm_previews() {
    local requests
    requests=$(awk '{ n += $1 } END { print n + 0 }' "$scratch/fetches-warm")
    printf 'previews   first screen drawn: cold start %s ms, warm start %s ms; preview requests on warm starts: %s (target 0: %s)\n' \
        "$(grep . "$scratch/previews-cold" | median)" "$(grep . "$scratch/previews-warm" | median)" "$requests" \
        "$(verdict "$requests" 0)"
}

report_wine_startup() {
    printf 'under Wine reference window %s ms, app %s ms: %sx (target <= 1.2x: %s)\n' \
        "$reference_ms" "$windows_ms" "$wine_ratio" "$(verdict "$wine_ratio" 1.2)"
}

# A section with no rounds is skipped.
[ "$startup_rounds" -gt 0 ] && benchmark_startup
[ "$grid_rounds" -gt 0 ] && benchmark_grid
[ "$wine_rounds" -gt 0 ] && benchmark_wine_startup
[ "$preview_rounds" -gt 0 ] && benchmark_warm_previews
echo
echo "== medians (load after the run: $(cut -d' ' -f1-3 /proc/loadavg))"
[ "$startup_rounds" -gt 0 ] && report_startup
[ "$grid_rounds" -gt 0 ] && report_grid
[ "$wine_rounds" -gt 0 ] && report_wine_startup
[ "$preview_rounds" -gt 0 ] && report_warm_previews
exit 0
