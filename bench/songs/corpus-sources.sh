# Shared by the folder-import corpus scripts (sourced, not run): the tools they need and the
# source audio, WAV files of two tones with noise at 44.1 and 22.05 kHz, mono and stereo, that
# lame then encodes. The corpus scripts differ only in the seed, the lengths and the tones, so
# that a corpus made again holds the same audio and timings taken on it at different times
# compare.

# corpus_tools NAME: PY is the python3 carrying python3-mutagen (the system's: a python3
# earlier on PATH may not), and lame is there; NAME is the script that says otherwise.
corpus_tools() {
  PY="${PYTHON:-/usr/bin/python3}"
  for tool in lame "$PY"; do
    command -v "$tool" >/dev/null || { echo "$1: $tool is not installed" >&2; exit 1; }
  done
  "$PY" -c 'import mutagen' 2>/dev/null || { echo "$1: python3-mutagen is not installed" >&2; exit 1; }
}

# corpus_folders OUT COUNT: ends the script when OUT holds a complete corpus of COUNT songs;
# otherwise OUT is made empty and BASE (OUT.base) is the empty folder of the encoded sources.
corpus_folders() {
  if [[ -f "$1/.complete-$2" ]]; then
    echo "corpus in $1 is complete"; exit 0
  fi
  rm -rf "$1"
  BASE="$1.base"
  rm -rf "$BASE"
  mkdir -p "$1" "$BASE"
}

# corpus_sources FOLDER SEED SECONDS TONE1 STEP1 TONE2 STEP2: six files FOLDER/src<i>.wav,
# file i lasting SECONDS + i % 5 seconds, its tones TONE1 + STEP1 * i and TONE2 + STEP2 * i Hz.
corpus_sources() {
  "$PY" - "$@" <<'PY'
import math, random, struct, sys
out = sys.argv[1]
seed, secs0, f1, s1, f2, s2 = (int(a) for a in sys.argv[2:8])
random.seed(seed)
for i in range(6):
    rate = 44100 if i % 3 else 22050
    ch = 1 if i % 4 == 0 else 2
    secs = secs0 + i % 5
    n = rate * secs
    frames = bytearray()
    for k in range(n):
        v = int(6000 * math.sin(2 * math.pi * (f1 + s1 * i) * k / rate)
                + 2500 * math.sin(2 * math.pi * (f2 + s2 * i) * k / rate) + random.randint(-700, 700))
        frames += struct.pack('<h', v) * ch
    hdr = b'RIFF' + struct.pack('<I', 36 + len(frames)) + b'WAVEfmt ' + struct.pack(
        '<IHHIIHH', 16, 1, ch, rate, rate * ch * 2, ch * 2, 16) + b'data' + struct.pack('<I', len(frames))
    with open(f'{out}/src{i}.wav', 'wb') as w:
        w.write(hdr + frames)
PY
}
