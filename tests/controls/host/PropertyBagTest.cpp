/*
 * Checks the store that keeps a control's saved properties as an ordered list of keys and values.
 * Keys match in any letter case, a value equal to its default is not stored, and typed reads
 * return the caller's default when an entry is missing or of the wrong kind. The later tests send
 * a bag through JSON text and back, and read an object written by hand with lower-case keys.
 */
#include "controls/host/Picture.h"
#include "controls/host/PropertyBag.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

using sv::Picture;
using sv::PropertyBag;

TEST(PropertyBag, KeysMatchWithoutRegardToCase) {
    PropertyBag bag;
    bag.write("BTYPE", 3);
    EXPECT_EQ(bag.readInt("btype", 2), 3);
    EXPECT_EQ(bag.readInt("BType", 2), 3);
    bag.write("btype", 7);  // the same entry, replaced in place
    ASSERT_EQ(bag.entries().size(), 1);
    // The spelling of the first write stays, even though the second one used lower case.
    EXPECT_EQ(bag.entries().front().first, "BTYPE");
    EXPECT_EQ(bag.readInt("BTYPE", 2), 7);
}

TEST(PropertyBag, MissingKeysGiveTheDefaultOrNothing) {
    PropertyBag bag;
    EXPECT_EQ(bag.readInt("X", 42), 42);
    // Without a default the result is an invalid QVariant, which a caller can tell from a stored
    // empty value.
    EXPECT_FALSE(bag.read("X").isValid());
    EXPECT_EQ(bag.read("X", "d").toString(), "d");
}

TEST(PropertyBag, WritingTheDefaultStoresNothingAndDropsAnOlderValue) {
    PropertyBag bag;
    bag.write("Enabled", true, true);
    EXPECT_FALSE(bag.contains("enabled"));
    bag.write("Enabled", false, true);
    EXPECT_TRUE(bag.contains("enabled"));
    // If the old false stayed behind, the next load would bring it back in place of the default.
    bag.write("ENABLED", true, true);
    EXPECT_FALSE(bag.contains("enabled"));
    // Numbers compare by value whatever their integer type.
    bag.write("BackColor", 0x8000000Fu, qint64(0x8000000F));
    EXPECT_TRUE(bag.isEmpty());
}

TEST(PropertyBag, KeepsTheOrderOfWriting) {
    PropertyBag bag;
    // The keys are deliberately not in alphabetical order, so a sorted container would fail here.
    for (const char* key : {"TX", "ENAB", "FONT", "BCOL"}) bag.write(key, 1);
    QStringList keys;
    for (const auto& e : bag.entries()) keys << e.first;
    EXPECT_EQ(keys, QStringList({"TX", "ENAB", "FONT", "BCOL"}));
}

TEST(PropertyBag, TypedReadsTreatValuesOfTheWrongKindAsMissing) {
    PropertyBag bag;
    bag.write("Text", "abc");
    // 1e12 does not fit an int, so readInt must give the default and not a cut-off number.
    bag.write("Big", 1e12);
    bag.write("Font", QFont("Verdana"));
    // The text "true" counts as a bool, unlike the other mismatched kinds here.
    bag.write("Flag", "true");
    bag.write("Negative", qint64(-2147483633));  // a system colour stored as a signed 32-bit value
    EXPECT_EQ(bag.readInt("Text", 5), 5);
    EXPECT_EQ(bag.readInt("Big", 5), 5);
    EXPECT_EQ(bag.readString("Font", "none"), "none");
    EXPECT_TRUE(bag.readBool("Flag", false));
    // Adding 2^32 to -2147483633 gives 2147483663, which is 0x8000000F.
    EXPECT_EQ(bag.readColor("Negative", 0), 0x8000000Fu);
    EXPECT_EQ(bag.readColor("Text", 0x123), 0x123u);
    EXPECT_EQ(bag.readFont("Text", QFont("Arial")).family(), "Arial");
    EXPECT_FALSE(bag.readPicture("Text").isValid());
}

TEST(PropertyBag, JsonRoundTripKeepsEveryKindOfValueAndTheOrder) {
    QImage image(5, 3, QImage::Format_ARGB32);
    // One colour all over lets any pixel stand for the whole picture.
    image.fill(QColor(10, 20, 30));
    QFont font("Verdana");
    // 8.25 is exact in binary, so the size can come back without rounding.
    font.setPointSizeF(8.25);
    font.setBold(true);
    PropertyBag bag;
    bag.write("TX", QStringLiteral("€ Close & go"));
    bag.write("BTYPE", 3);
    bag.write("ENAB", false);
    bag.write("BCOL", 0xFFFFFFu);
    bag.write("FONT", font);
    bag.write("PICN", Picture(image, Picture::Icon).toVariant());
    // Goes through real JSON bytes and not just the object, so that the text encoding is tested as
    // well.
    const QByteArray json = QJsonDocument(bag.toJson()).toJson();
    const PropertyBag back = PropertyBag::fromJson(QJsonDocument::fromJson(json).object());
    EXPECT_TRUE(back == bag);
    EXPECT_EQ(back.readString("tx"), QStringLiteral("€ Close & go"));
    EXPECT_TRUE(json.contains("\xE2\x82\xAC"));  // the euro sign is stored as UTF-8
    const QFont f = back.readFont("font", QFont());
    EXPECT_EQ(f.family(), "Verdana");
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 8.25);
    EXPECT_TRUE(f.bold());
    const Picture p = Picture::fromVariant(back.readPicture("picn"));
    EXPECT_EQ(p.type(), Picture::Icon);
    EXPECT_EQ(p.image().pixelColor(2, 1), QColor(10, 20, 30));
}

TEST(PropertyBag, ReadsAHandWrittenObjectOfKeys) {
    const auto doc = QJsonDocument::fromJson(R"({"btype": 3, "tx": "Close", "enab": true,
        "font": {"$font": {"name": "Verdana", "size": 8.25}}, "picn": {"$picture": {"type": 1, "png": "!!"}}})");
    // The font object gives only a name and a size, and that is enough to read it.
    const PropertyBag bag = PropertyBag::fromJson(doc.object());
    EXPECT_EQ(bag.readInt("BTYPE", 0), 3);
    EXPECT_EQ(bag.readString("TX"), "Close");
    EXPECT_TRUE(bag.readBool("ENAB", false));
    EXPECT_EQ(bag.readFont("FONT", QFont()).family(), "Verdana");
    EXPECT_FALSE(bag.readPicture("PICN").isValid());  // an unreadable picture is no picture
}
