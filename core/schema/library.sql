-- The library file: table MP3 (one row per song), the playlist and the six lookup lists.
-- Text compares without regard to case; FileDate is ISO-8601 text; Marked and Wanted are 0/1.
PRAGMA page_size = 4096;

CREATE TABLE MP3 (
    ID             INTEGER UNIQUE,
    Name           TEXT COLLATE NOCASE,
    Path           TEXT COLLATE NOCASE,
    Artist         TEXT COLLATE NOCASE,
    Title          TEXT COLLATE NOCASE,
    Album          TEXT COLLATE NOCASE,
    Genre          TEXT COLLATE NOCASE,
    Year           TEXT COLLATE NOCASE,
    Comment        TEXT COLLATE NOCASE,
    Track          TEXT COLLATE NOCASE,
    FileSize       TEXT COLLATE NOCASE,
    FileDate       DATETIME,
    Time           TEXT COLLATE NOCASE,
    Sample         TEXT COLLATE NOCASE,
    BitRate        TEXT COLLATE NOCASE,
    Codec          TEXT COLLATE NOCASE,
    Mode           TEXT COLLATE NOCASE,
    Rating         TEXT COLLATE NOCASE,
    DiskLabel      TEXT COLLATE NOCASE,
    Cover          TEXT COLLATE NOCASE,
    AlbumArtist    TEXT COLLATE NOCASE,
    AlbumYear      TEXT COLLATE NOCASE,
    AlbumGenre     TEXT COLLATE NOCASE,
    UDF1           TEXT COLLATE NOCASE,
    UDF2           TEXT COLLATE NOCASE,
    SubGenre       TEXT COLLATE NOCASE,
    Counter        TEXT COLLATE NOCASE,
    Mood           TEXT COLLATE NOCASE,
    Tempo          TEXT COLLATE NOCASE,
    Occasion       TEXT COLLATE NOCASE,
    PersonalRating TEXT COLLATE NOCASE,
    Channels       TEXT COLLATE NOCASE,
    Lyrics         TEXT COLLATE NOCASE,
    Composer       TEXT COLLATE NOCASE,
    Copyright      TEXT COLLATE NOCASE,
    EncodedBy      TEXT COLLATE NOCASE,
    File           TEXT COLLATE NOCASE,
    Marked         BOOLEAN NOT NULL DEFAULT 0 CHECK (Marked IN (0, 1)),
    Wanted         BOOLEAN NOT NULL DEFAULT 0 CHECK (Wanted IN (0, 1))
);
CREATE INDEX MP3_File ON MP3 (File);

CREATE TABLE PlayLists (
    ID    INTEGER,
    IDMP3 INTEGER
);

CREATE TABLE Genre          (ID INTEGER, Data TEXT COLLATE NOCASE);
CREATE TABLE Mood           (ID INTEGER, Data TEXT COLLATE NOCASE);
CREATE TABLE Occasion       (ID INTEGER, Data TEXT COLLATE NOCASE);
CREATE TABLE PersonalRating (ID INTEGER, Data TEXT COLLATE NOCASE);
CREATE TABLE Rating         (ID INTEGER, Data TEXT COLLATE NOCASE);
CREATE TABLE Tempo          (ID INTEGER, Data TEXT COLLATE NOCASE);
