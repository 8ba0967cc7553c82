#!/usr/bin/env python3
"""Compares the ID3v2 tag of a file before and after an edit, as mutagen reads them.

    id3check.py ORIGINAL WRITTEN TITLE COMMENT [YEAR]

The written file must hold a version-2.3 tag whose title is TITLE, whose only comment is
COMMENT (language "eng", no description), and whose every other frame equals the original's:
the same texts (as many values as before), the same URLs and numbers, byte-identical binary
data. A COMMENT of "-" stands for an edit that set no comment: the comment frames must then
equal the original's too. With YEAR the date mutagen shows must be exactly YEAR (the old date
left nowhere). Prints each difference and exits 1 when there is any.
"""
import hashlib
import json
import sys

from mutagen.id3 import ID3, ID3NoHeaderError


def frames(path):
    try:
        tag = ID3(path, load_v1=False)
    except ID3NoHeaderError:
        return None, {}
    out = {}
    for key, frame in tag.items():
        fields = {}
        for name in ("text", "url", "lang", "desc", "mime", "type", "owner", "email",
                     "rating", "count", "filename", "encoding_method", "group"):
            if hasattr(frame, name):
                value = getattr(frame, name)
                if name == "text":
                    value = [str(v) for v in value]
                elif name == "type":
                    value = int(value)
                fields[name] = value
        if hasattr(frame, "data"):
            fields["data"] = hashlib.sha1(frame.data).hexdigest()
            fields["size"] = len(frame.data)
        out[key] = json.dumps(fields, sort_keys=True, default=str)
    return tag.version, out


def main():
    original, written, title, comment = sys.argv[1:5]
    year = sys.argv[5] if len(sys.argv) > 5 else None
    _, before = frames(original)
    version, after = frames(written)
    problems = []
    if year is not None:
        want_date = json.dumps({"text": [year]}, sort_keys=True)
        if after.get("TDRC") != want_date:
            problems.append("date %s, not %r" % (after.get("TDRC"), year))
        for key in ("TDRC", "TYER", "TDAT", "TIME"):
            before.pop(key, None)
            after.pop(key, None)
    if version != (2, 3, 0):
        problems.append("written version %r, not 2.3" % (version,))
    if after.pop("TIT2", None) != json.dumps({"text": [title]}, sort_keys=True):
        problems.append("title is not %r" % title)
    before.pop("TIT2", None)
    if comment != "-":
        comments = {k: after.pop(k) for k in list(after) if k.startswith("COMM")}
        want = json.dumps({"desc": "", "lang": "eng", "text": [comment]}, sort_keys=True)
        if list(comments.values()) != [want]:
            problems.append("comments %r, not only %r" % (comments, comment))
        for key in [k for k in before if k.startswith("COMM")]:
            before.pop(key)
    for key in sorted(set(before) | set(after)):
        if before.get(key) != after.get(key):
            problems.append("%s: %s became %s" % (key, before.get(key), after.get(key)))
    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
