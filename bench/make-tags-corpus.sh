#!/usr/bin/env bash
# Builds the tag-reading benchmark corpus: real MP3 files made by lame and tagged by id3v2,
# eyeD3 and mid3v2 (ID3v1 only, v2.3 + v1, v2.3 UTF-16 with a picture, v2.4 UTF-8, v2.4 by
# mutagen, no tag), CBR and VBR, MPEG-1 and MPEG-2, stereo and mono.
#   bench/make-tags-corpus.sh [folder] [count]     (defaults: /tmp/sv-tags-corpus 2000)
# The folder is outside the repository; an existing corpus of the right size is kept.
set -euo pipefail
OUT="${1:-/tmp/sv-tags-corpus}"
COUNT="${2:-2000}"
JOBS="${JOBS:-4}"
for tool in lame id3v2 eyeD3 mid3v2 python3; do
  command -v "$tool" >/dev/null || { echo "make-tags-corpus: $tool is not installed" >&2; exit 1; }
done
if [[ -d "$OUT" && "$(find "$OUT" -maxdepth 1 -name '*.mp3' | wc -l)" -ge "$COUNT" ]]; then
  echo "corpus in $OUT is complete"; exit 0
fi
rm -rf "$OUT"
mkdir -p "$OUT/base"
WORK="$OUT/base"

# Source audio: tones with noise, 3 to 14 seconds, at 44.1 and 22.05 kHz, mono and stereo.
python3 - "$WORK" <<'PY'
import math, random, struct, sys
out = sys.argv[1]
random.seed(7)
for i in range(24):
    rate = 44100 if i % 3 else 22050
    ch = 1 if i % 4 == 0 else 2
    secs = 3 + i % 12
    n = rate * secs
    f1, f2 = 220 + 37 * i, 900 + 53 * i
    frames = bytearray()
    for k in range(n):
        v = int(7000 * math.sin(2 * math.pi * f1 * k / rate) + 3000 * math.sin(2 * math.pi * f2 * k / rate)
                + random.randint(-800, 800))
        frames += struct.pack('<h', v) * ch
    hdr = b'RIFF' + struct.pack('<I', 36 + len(frames)) + b'WAVEfmt ' + struct.pack(
        '<IHHIIHH', 16, 1, ch, rate, rate * ch * 2, ch * 2, 16) + b'data' + struct.pack('<I', len(frames))
    with open(f'{out}/src{i:02d}.wav', 'wb') as w:
        w.write(hdr + frames)
PY

# Encodings: each source with four settings, CBR and VBR.
encode() {
  local wav="$1" i="$2"
  local base="${wav%.wav}"
  lame --quiet -b 128 "$wav" "$base-cbr128.mp3"
  lame --quiet -b 192 -p "$wav" "$base-cbr192crc.mp3"
  lame --quiet -V 2 "$wav" "$base-vbr2.mp3"
  lame --quiet -V 5 "$wav" "$base-vbr5.mp3"
}
export -f encode
ls "$WORK"/src*.wav | xargs -P "$JOBS" -I{} bash -c 'encode "$1" 0' _ {}
rm -f "$WORK"/*.wav
mapfile -t BASES < <(ls "$WORK"/*.mp3)

# A cover picture that makes some tags longer than 4 KB.
python3 - "$WORK/cover.jpg" <<'PY'
import random, sys
random.seed(3)
data = b'\xff\xd8\xff\xe0\x00\x10JFIF\x00' + bytes(random.getrandbits(8) for _ in range(20000))
open(sys.argv[1], 'wb').write(data)
PY

# Copies, then tags in batches of 25 files: one tool call per batch, six kinds in turn.
for ((n = 0; n < COUNT; n++)); do
  cp "${BASES[n % ${#BASES[@]}]}" "$(printf '%s/song%05d.mp3' "$OUT" "$n")"
done
tag_batch() {
  local kind="$1" b="$2"; shift 2
  local t="Batch $b Title" a="Artist $((b % 17))" al="Album $((b % 9))"
  case $kind in
    0) id3v2 -1 -t "$t" -a "$a" -A "$al" -y 1998 -T $((b % 20 + 1)) -g $((b % 80)) "$@" ;;
    1) id3v2 -t "$t" -a "$a" -A "$al" -y 1999 -c "Comment $b" -T $((b % 20 + 1)) -g $((b % 80)) "$@" ;;
    2) eyeD3 -Q --to-v2.3 --encoding utf16 -t "Tïtle ☃ $b" -a "Ärtist $b" -A "$al" \
         --recording-date 2003 -n $((b % 20 + 1)) -G Rock --add-comment "Grüße $b" \
         --add-image "$OUT/base/cover.jpg:FRONT_COVER" "$@" >/dev/null ;;
    3) eyeD3 -Q --to-v2.4 --encoding utf8 -t "日本語 $b" -a "$a" -A "$al" --recording-date 2004 \
         -G Jazz --add-comment "Note $b:desc:eng" "$@" >/dev/null ;;
    4) mid3v2 -t "Tïtle $b" -a "$a" -A "$al" -y 2010-03-04 -c "Kommentar $b" -T "$((b % 20 + 1))/20" \
         -g Rock --USLT "la la la $b" "$@" ;;
    5) : ;;  # no tag at all
  esac
}
export -f tag_batch
export OUT
pids=()
for ((b = 0; b * 25 < COUNT; b++)); do
  files=()
  for ((n = b * 25; n < (b + 1) * 25 && n < COUNT; n++)); do
    files+=("$(printf '%s/song%05d.mp3' "$OUT" "$n")")
  done
  tag_batch "$((b % 6))" "$b" "${files[@]}" &
  pids+=($!)
  if (( ${#pids[@]} >= JOBS )); then wait "${pids[0]}"; pids=("${pids[@]:1}"); fi
done
wait
echo "corpus: $(find "$OUT" -maxdepth 1 -name '*.mp3' | wc -l) files in $OUT"
