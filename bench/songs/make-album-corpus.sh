#!/usr/bin/env bash
# Builds an album-shaped folder-import corpus, the shape of a real collection: artist folders
# holding album folders of 8 to 14 songs (a few albums split into "CD1"/"CD2" folders), a cover
# picture in most album folders (front.jpg, cover.jpg or folder.jpg, sometimes two pictures),
# and a text file or two beside the songs in some. lame encodes the audio (CBR and VBR, MPEG-1
# and MPEG-2, stereo and mono); mutagen (python3-mutagen) writes the tags: ID3v2.3 and v2.4 in
# Latin-1, UTF-16 and UTF-8, some followed by an ID3v1 record, some with an embedded picture or
# lyrics; some songs carry only an ID3v1 record and a few none at all.
#   bench/songs/make-album-corpus.sh [folder] [count]    (defaults: /tmp/sv-album-corpus-4000 4000)
# The folder is outside the repository; an existing corpus of the right size is kept.
set -euo pipefail
COUNT="${2:-4000}"
OUT="${1:-/tmp/sv-album-corpus-$COUNT}"
source "$(dirname "${BASH_SOURCE[0]}")/corpus-sources.sh"
corpus_tools make-album-corpus
corpus_folders "$OUT" "$COUNT"

corpus_sources "$BASE" 23 3 180 43 760 71

for wav in "$BASE"/src*.wav; do
  b="${wav%.wav}"
  lame --quiet -b 128 "$wav" "$b-cbr.mp3"
  lame --quiet -V 4 "$wav" "$b-vbr.mp3"
  lame --quiet -b 192 -p "$wav" "$b-crc.mp3"
done
rm -f "$BASE"/*.wav

"$PY" - "$BASE" "$OUT" "$COUNT" <<'PY'
import os, random, shutil, sys
from mutagen.id3 import ID3, TIT2, TPE1, TPE2, TALB, TYER, TDRC, TRCK, TPOS, TCON, COMM, TCOM, TCOP, TENC, TOPE, USLT, APIC
from mutagen.id3 import ID3v1SaveOptions, delete

base, out, count = sys.argv[1], sys.argv[2], int(sys.argv[3])
rng = random.Random(1217)
sources = sorted(os.path.join(base, p) for p in os.listdir(base) if p.endswith('.mp3'))
picture = bytes(rng.getrandbits(8) for _ in range(24000))
genres = ['(17)', '(8)Smooth', 'Jazz', '(13)', 'Electronic', '(32)', 'Indie Rock', '(0)']
words = ['Harbour', 'Lights', 'Salt', 'Window', 'Neon', 'Orchard', 'Paper', 'Moon', 'Parade', 'Iron',
         'Kettle', 'Thunder', 'Copper', 'Sky', 'River', 'Gravel', 'Dust', 'Long', 'Way', 'Home', 'Blue',
         'Monday', 'Glass', 'Rain', 'Waltz', 'Tide', 'Summer', 'Night', 'Café', 'Über', 'Señor', 'Déjà']

def title():
    return ' '.join(rng.choice(words) for _ in range(rng.randint(1, 4)))

def tag_song(name, artist, album, year, track, total, disc):
    kind = rng.random()
    if kind < 0.05:
        return  # no tag at all
    if kind < 0.15:
        # an ID3v1 record only, as an old ripper wrote it
        tag = ID3()
        tag.add(TIT2(encoding=0, text=title()))
        tag.add(TPE1(encoding=0, text=artist))
        tag.add(TALB(encoding=0, text=album))
        tag.add(TDRC(encoding=0, text=str(year)))
        tag.add(TRCK(encoding=0, text=str(track)))
        tag.add(TCON(encoding=0, text='(17)'))
        tag.save(name, v1=ID3v1SaveOptions.CREATE)
        delete(name, delete_v1=False, delete_v2=True)  # the v1 record stays
        return
    version = 3 if kind < 0.60 else 4
    enc = rng.choice([0, 1]) if version == 3 else rng.choice([0, 1, 3])
    tag = ID3()
    tag.add(TIT2(encoding=enc, text=title()))
    tag.add(TPE1(encoding=enc, text=artist))
    tag.add(TALB(encoding=enc, text=album))
    if rng.random() < 0.3:
        tag.add(TPE2(encoding=enc, text=artist))
    if version == 3:
        tag.add(TYER(encoding=enc, text=str(year)))
    else:
        tag.add(TDRC(encoding=enc, text=str(year)))
    tag.add(TRCK(encoding=enc, text=f'{track}/{total}'))
    if disc:
        tag.add(TPOS(encoding=enc, text=str(disc)))
    tag.add(TCON(encoding=enc, text=rng.choice(genres)))
    if rng.random() < 0.5:
        tag.add(COMM(encoding=enc, lang='eng', desc='', text=f'ripped {year}'))
    if rng.random() < 0.4:
        tag.add(TCOM(encoding=enc, text='Composer ' + rng.choice(words)))
        tag.add(TENC(encoding=enc, text='LAME 3.100'))
    if rng.random() < 0.1:
        tag.add(TCOP(encoding=enc, text=f'(c) {year} Label'))
        tag.add(TOPE(encoding=enc, text='Original ' + artist))
    if rng.random() < 0.08:
        tag.add(USLT(encoding=enc, lang='eng', desc='', text=(title() + '\n') * 30))
    if rng.random() < 0.12:
        tag.add(APIC(encoding=0, mime='image/jpeg', type=3, desc='', data=picture[:rng.randint(8000, 24000)]))
    v1 = ID3v1SaveOptions.CREATE if rng.random() < 0.25 else ID3v1SaveOptions.REMOVE
    tag.save(name, v1=v1, v2_version=version)

def album_folder(folder, songs, artist, album, year, disc):
    os.makedirs(folder, exist_ok=True)
    p = rng.random()
    if p < 0.80:
        with open(os.path.join(folder, rng.choice(['cover.jpg', 'folder.jpg', 'Front.jpg', 'AlbumArt.JPG'])), 'wb') as f:
            f.write(picture[:rng.randint(4000, 24000)])
    if p < 0.15:
        with open(os.path.join(folder, rng.choice(['back.jpg', 'inlay.jpeg', 'cd.gif'])), 'wb') as f:
            f.write(picture[:3000])
    if rng.random() < 0.3:
        with open(os.path.join(folder, rng.choice(['album.txt', 'rip.log', 'album.cue'])), 'w') as f:
            f.write('ripped\n')
    for t in range(1, songs + 1):
        name = os.path.join(folder, f'{t:02d} - {title()}.mp3')
        shutil.copyfile(rng.choice(sources), name)
        tag_song(name, artist, album, year, t, songs, disc)

made = 0
a = 0
while made < count:
    artist = f'{rng.choice(words)} {rng.choice(words)} {a:03d}'
    for b in range(rng.randint(1, 5)):
        if made >= count:
            break
        year = rng.randint(1965, 2024)
        album = f'{title()} ({year})'
        root = os.path.join(out, artist, album)
        if rng.random() < 0.04 and count - made >= 16:
            for disc in (1, 2):
                n = rng.randint(8, 14)
                album_folder(os.path.join(root, f'CD{disc}'), n, artist, album, year, disc)
                made += n
        else:
            n = min(rng.randint(8, 14), count - made)
            album_folder(root, n, artist, album, year, 0)
            made += n
    a += 1
print(f'{made} files in {out}')
PY
rm -rf "$BASE"
touch "$OUT/.complete-$COUNT"
