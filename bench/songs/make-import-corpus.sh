#!/usr/bin/env bash
# Builds the folder-import benchmark corpus: a tree of real MP3 files in nested folders.
# lame encodes the audio (CBR and VBR, MPEG-1 and MPEG-2, stereo and mono; some files carry
# an ID3v1 record written by lame), mutagen (python3-mutagen, the library behind mid3v2)
# writes ID3v2.3 and v2.4 tags in Latin-1, UTF-16 and UTF-8, some with a cover picture;
# a share of the files stays untagged. Each leaf folder holds a cover picture.
#   bench/songs/make-import-corpus.sh [folder] [count]    (defaults: /tmp/sv-import-corpus 10000)
# The folder is outside the repository; an existing corpus of the right size is kept.
set -euo pipefail
OUT="${1:-/tmp/sv-import-corpus}"
COUNT="${2:-10000}"
source "$(dirname "${BASH_SOURCE[0]}")/corpus-sources.sh"
corpus_tools make-import-corpus
corpus_folders "$OUT" "$COUNT"

corpus_sources "$BASE" 11 2 200 41 800 67

for wav in "$BASE"/src*.wav; do
  b="${wav%.wav}"
  lame --quiet -b 128 "$wav" "$b-cbr.mp3"
  lame --quiet -V 4 "$wav" "$b-vbr.mp3"
  lame --quiet -b 160 --id3v1-only --tt "Title $(basename "$b")" --ta "Artist V1" --tl "Album V1" \
      --ty 1998 --tc "lame v1" --tn 9 --tg Pop "$wav" "$b-v1.mp3"
done
rm -f "$BASE"/*.wav

"$PY" - "$BASE" "$OUT" "$COUNT" <<'PY'
import os, random, shutil, sys
from mutagen.id3 import ID3, TIT2, TPE1, TALB, TYER, TDRC, TRCK, TCON, COMM, TCOM, TCOP, TENC, TOPE, USLT, APIC

base, out, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
random.seed(5)
plain = sorted(p for p in os.listdir(base) if p.endswith(('-cbr.mp3', '-vbr.mp3')))
v1only = sorted(p for p in os.listdir(base) if p.endswith('-v1.mp3'))
picture = bytes(random.getrandbits(8) for _ in range(6000))
genres = ['(17)', '(8)Smooth', 'Jazz', '(13)', 'Electronic', '(32)']

# 10 artists x 10 albums x as many songs as needed: artist/album/NN title.mp3
per_album = max(1, (count + 99) // 100)
made = 0
for a in range(10):
    for b in range(10):
        folder = os.path.join(out, f'Artist {a:02d}', f'Album {b:02d}')
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, 'cover.jpg'), 'wb') as f:
            f.write(picture[:500])
        for s in range(per_album):
            if made == count:
                break
            kind = made % 10
            name = os.path.join(folder, f'{s:03d} Song {made}.mp3')
            if kind == 9:
                shutil.copyfile(os.path.join(base, v1only[made % len(v1only)]), name)
            else:
                shutil.copyfile(os.path.join(base, plain[made % len(plain)]), name)
            if kind < 8:
                version = 3 if kind < 4 else 4
                enc = [0, 1, 3][made % 3] if version == 4 else [0, 1][made % 2]
                tag = ID3()
                tag.add(TIT2(encoding=enc, text=f'Song {made} é'))
                tag.add(TPE1(encoding=enc, text=f'Artist {a:02d}'))
                tag.add(TALB(encoding=enc, text=f'Album {b:02d}'))
                if version == 3:
                    tag.add(TYER(encoding=enc, text=str(1970 + made % 50)))
                else:
                    tag.add(TDRC(encoding=enc, text=str(1970 + made % 50)))
                tag.add(TRCK(encoding=enc, text=f'{s + 1}/{per_album}'))
                tag.add(TCON(encoding=enc, text=genres[made % len(genres)]))
                tag.add(COMM(encoding=enc, lang='eng', desc='', text=f'comment {made}'))
                if kind % 2 == 0:
                    tag.add(TCOM(encoding=enc, text='Composer X'))
                    tag.add(TCOP(encoding=enc, text='(c) Somebody'))
                    tag.add(TENC(encoding=enc, text='lame'))
                    tag.add(TOPE(encoding=enc, text='Original Artist'))
                if kind == 2:
                    tag.add(USLT(encoding=enc, lang='eng', desc='', text='la la la\n' * 40))
                if kind == 6:
                    tag.add(APIC(encoding=0, mime='image/jpeg', type=3, desc='', data=picture))
                tag.save(name, v1=0, v2_version=version)
            made += 1
print(f'{made} files in {out}')
PY
rm -rf "$BASE"
touch "$OUT/.complete-$COUNT"
