#!/bin/sh
# The editor window until its first coloured paint (on scripts of 5,000 and 50,000 lines, and
# on a 4 MB script holding the whole private use area against the same script without it) and
# a keystroke in a megabyte line of spans, each against its anchor, as the user waits for
# them: every pass starts a fresh process for the editor and then one for the anchor
# (alternating), and the medians of the passes are compared.
#
#   bench/quillpad/window-ratio.sh [bench binary] [passes]
#
# The binary defaults to build/bench/quillpad_bench, the passes to 9. Each window pass opens
# and closes windows for half a second and reports their mean; each keystroke pass types five
# keys. Say how busy the machine was with the figures.
set -eu
bench=${1:-build/bench/quillpad_bench}
passes=${2:-9}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# The wall time in milliseconds of the one benchmark the filter names.
measure() {
    "$bench" --benchmark_filter="^$1\$" --benchmark_min_time=0.5 --benchmark_format=csv 2>/dev/null |
        awk -F, -v name="\"$1\"" '$1 == name { print $3 }'
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

compare() {
    ours=$(mktemp)
    anchor=$(mktemp)
    i=0
    while [ "$i" -lt "$passes" ]; do
        measure "$2" >>"$ours"
        measure "$3" >>"$anchor"
        i=$((i + 1))
    done
    o=$(median <"$ours")
    a=$(median <"$anchor")
    printf '%-34s ours %9.2f ms  anchor %9.2f ms  ratio %.2f\n' "$1" "$o" "$a" "$(echo "$o $a" | awk '{ print $1 / $2 }')"
    rm -f "$ours" "$anchor"
}

echo "load: $(cut -d' ' -f1-3 /proc/loadavg), $passes passes each"
compare "window, 5,000 lines" BM_Window_Ours/5000 BM_Window_PlainEditor/5000
compare "window, 50,000 lines" BM_Window_Ours/50000 BM_Window_PlainEditor/50000
compare "window, 4 MB, all private use" BM_Window_PrivateUse BM_Window_NoPrivateUse
compare "keystroke, 1 MB line of spans" BM_Keystroke_Ours/iterations:5 BM_Keystroke_PlainEditor/iterations:5
