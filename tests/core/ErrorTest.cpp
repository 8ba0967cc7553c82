/*
 * Builds one error and checks that errorSource puts "Sonavelle." in front of the name it is given.
 */
#include "core/Error.h"

#include <gtest/gtest.h>

TEST(Error, CarriesNumberDescriptionAndSource) {
    sv::Error e(0x80041001, "/m/a.mp3 is not a valid MP3 file.", sv::errorSource("cMP3ID3v1"));
    EXPECT_EQ(e.number(), 0x80041001);
    EXPECT_EQ(e.source(), "Sonavelle.cMP3ID3v1");
    EXPECT_STREQ(e.what(), "/m/a.mp3 is not a valid MP3 file.");
}
