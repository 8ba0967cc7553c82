#pragma once
// Songs in folders whose names differ only in case, hold "_", "%", "'", "[" or "\", begin the name
// of another folder, or come from another system's library; and the songs each folder node
// must list: exactly those whose stored path begins with the node's folder, byte for byte.
// The library window's grid, the mass lyrics list and the batch import list all take them.

#include <QString>

#include <algorithm>
#include <vector>

namespace svtest {

struct FolderSong {
    int id;
    const char* path;
};

inline const std::vector<FolderSong>& folderSongs() {
    static const std::vector<FolderSong> songs = {
        {901, "/m/Rock/"},
        {902, "/m/rock/"},
        {903, "/m/ROCK/"},
        {904, "/m/Rock/live/"},
        {905, "/m/Rock and Roll/"},
        {906, "/m/under_score/"},
        {907, "/m/underXscore/"},
        {908, "/m/100%/"},
        {909, "/m/100 pure/"},
        {910, "/m/it's/"},
        {911, "/m/its/"},
        {912, "/m/[live]/"},
        {913, "/m/live/"},
        {918, "/m/AC\\DC/"},
        {914, "D:\\Songs\\Rock\\"},
        {915, "D:\\Songs\\rock\\"},
        {916, "//nas/music/Rock/"},
        {917, "//nas/music/rock/"},
    };
    return songs;
}

struct FolderCase {
    const char* key;
    std::vector<int> ids;  // ascending
};

inline const std::vector<FolderCase>& folderCases() {
    static const std::vector<FolderCase> cases = {
        {"#H#/m/Rock/", {901, 904}},  // the folder and the folders below it
        {"#H#/m/rock/", {902}},
        {"#H#/m/ROCK/", {903}},
        {"#H#/m/Rock/live/", {904}},
        {"#H#/m/Rock and Roll/", {905}},
        {"#H#/m/under_score/", {906}},
        {"#H#/m/underXscore/", {907}},
        {"#H#/m/100%/", {908}},
        {"#H#/m/it's/", {910}},
        {"#H#/m/[live]/", {912}},
        {"#H#/m/AC\\DC/", {918}},  // on Linux a "\" is a character of a folder's name
        {"#H#/m/", {901, 902, 903, 904, 905, 906, 907, 908, 909, 910, 911, 912, 913, 918}},
        {"#H#D:\\Songs\\Rock\\", {914}},
        {"#H#D:\\", {914, 915}},
        // A network path's keys leave out its leading "//".
        {"#H#nas/music/Rock/", {916}},
        {"#H#nas/", {916, 917}},
    };
    return cases;
}

inline std::vector<int> sortedIds(std::vector<int> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace svtest
