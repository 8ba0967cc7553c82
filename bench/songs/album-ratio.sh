#!/bin/sh
# Folder import against TagLib as whole processes, as a user runs it, on album-shaped corpora
# (4,000 and 16,000 songs in folders of 8-14) and on the big flat ones (100 songs a folder, and
# one folder of 3,600): both sides pinned to the same two processors (taskset; the passes the
# benchmark starts keep them), rounds alternating (our first import, TagLib's reading of the
# same walk, our second import of the same tree), medians of the rounds, the machine's load
# before and after. import_x and reimport_x are our times over TagLib's.
#
#   bench/songs/album-ratio.sh [bench binary] [processors]
#
# The binary defaults to build/bench/songs_import_bench, the processors to 2,3; the rounds are
# $SV_IMPORT_ROUNDS (7). The corpora are made under /tmp when missing.
set -eu
bench=${1:-build/bench/songs_import_bench}
cpus=${2:-2,3}
here=$(dirname "$0")
"$here/make-album-corpus.sh" /tmp/sv-album-corpus-4000 4000 >/dev/null
"$here/make-album-corpus.sh" /tmp/sv-album-corpus-16000 16000 >/dev/null
"$here/make-import-corpus.sh" /tmp/sv-import-corpus 10000 >/dev/null
"$here/../make-tags-corpus.sh" /tmp/sv-tags-corpus 3600 >/dev/null
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
SV_IMPORT_CORPORA=/tmp/sv-album-corpus-4000:/tmp/sv-album-corpus-16000:/tmp/sv-import-corpus:/tmp/sv-tags-corpus \
    taskset -c "$cpus" "$bench" --benchmark_filter=ProcessVsTagLib --benchmark_format=csv 2>/dev/null |
    awk -F, '
        { gsub(/"/, "") }
        NR == 1 { for (i = 1; i <= NF; ++i) col[$i] = i; next }
        { split($1, n, "/")
          printf "%-22s import %8.1f ms  taglib %8.1f ms  import_x %.2f  reimport %7.1f ms  reimport_x %.3f\n",
                 n[2], $col["import_ms"], $col["taglib_ms"], $col["import_x"], $col["reimport_ms"], $col["reimport_x"] }'
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
