#!/bin/sh
# The longest time the editor window does not answer while a run starts on a script with a
# 1 MB script line, for two builds of quillpad_runstart_bench in alternating fresh processes
# (first, second, first, ...), and the medians of the passes.
#
#   bench/quillpad/run-start.sh <first binary> <second binary> [passes]
#
# Passes default to 7. Run it offscreen (the default here) or under a display.
set -eu
first=$1
second=$2
passes=${3:-7}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

gaps1=$(mktemp); steps1=$(mktemp); gaps2=$(mktemp); steps2=$(mktemp)
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg), $passes passes each"
i=0
while [ "$i" -lt "$passes" ]; do
    "$first" | awk -v g="$gaps1" -v s="$steps1" '{ print $2 >> g; print $4 >> s }'
    "$second" | awk -v g="$gaps2" -v s="$steps2" '{ print $2 >> g; print $4 >> s }'
    i=$((i + 1))
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-10s max gap %8.1f ms  until first step %8.1f ms  (%s)\n' first "$(median <"$gaps1")" "$(median <"$steps1")" "$first"
printf '%-10s max gap %8.1f ms  until first step %8.1f ms  (%s)\n' second "$(median <"$gaps2")" "$(median <"$steps2")" "$second"
rm -f "$gaps1" "$steps1" "$gaps2" "$steps2"
