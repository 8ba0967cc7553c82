// The services layer: the recorder that tests install, and the Qt services' input checks.
#include "core/QtServices.h"
#include "core/ServiceRecorder.h"

#include <gtest/gtest.h>

namespace {

// Replies are taken front to back from a list per kind of call, while the calls of all kinds land
// in one list in the order made.
TEST(ServiceRecorder, AnswersFromItsScriptAndRecordsEveryCall) {
    sv::ServiceRecorder rec;
    sv::ScopedServices scoped(rec);
    rec.messageReplies = {sv::MsgAnswer::Cancel};
    // The open and the save dialog share this list: the first call takes the path, the second
    // takes nullopt, which stands for a cancelled dialog.
    rec.fileReplies = {QString("/tmp/new.mdb"), std::nullopt};
    rec.folderReplies = {QString("/music")};

    auto& s = sv::services();
    EXPECT_EQ(s.message("Sure?", sv::MsgButtons::OkCancel, sv::MsgIcon::Question, "Warning"), sv::MsgAnswer::Cancel);
    EXPECT_EQ(s.message("Done"), sv::MsgAnswer::Ok);  // script exhausted: the default answer
    EXPECT_EQ(s.openFileName({"Open", "Database (*.mdb)|*.mdb", "/home", "*.mdb"}), "/tmp/new.mdb");
    // A cancelled dialog gives back the last field of the request, "*.mdb", and not an empty
    // string, so an emptiness test does not detect this cancel.
    EXPECT_EQ(s.saveFileName({"Save", "Database (*.mdb)|*.mdb", "/home", "*.mdb"}), "*.mdb");  // cancelled
    EXPECT_EQ(s.pickFolder("Pick", "/"), "/music");
    // The only scripted folder went to the call before, and a folder pick without a reply gives an
    // empty string.
    EXPECT_EQ(s.pickFolder("Pick", "/"), "");
    rec.startProcessResult = false;
    EXPECT_FALSE(s.startProcess("/app/quillpad", {"/app/scripts/a b.txt"}));
    EXPECT_TRUE(s.openWithAssociated("/music/a.mp3"));
    EXPECT_TRUE(s.playSound("/app/WavFiles/Choose_Movie.wav"));

    // Two messages, two file dialogs, two folder picks, a process start, an open and a sound make
    // nine, which puts the process start at index 6. The ASSERT stops the test before a short list
    // is indexed.
    ASSERT_EQ(rec.calls.size(), 9u);
    EXPECT_EQ(rec.calls[0].title, "Warning");
    EXPECT_EQ(rec.calls[0].buttons, sv::MsgButtons::OkCancel);
    EXPECT_EQ(rec.calls[1].title, "Sonavelle");
    // The blank stays inside one list element, so the script path is not split into two arguments.
    EXPECT_EQ(rec.calls[6].arguments, QStringList({"/app/scripts/a b.txt"}));
    EXPECT_EQ(rec.messages(), QStringList({"Sure?", "Done"}));
}

TEST(ServiceRecorder, UntitledBoxesShowTheProgramThatNamedItself) {
    sv::ServiceRecorder rec;
    sv::ScopedServices scoped(rec);
    sv::setProgramTitle("Quillpad");
    sv::services().message("Analysis Completed, no errors found");
    sv::services().message("Saved", sv::MsgButtons::Ok, sv::MsgIcon::None, "Quillpad Save");
    // The title outlives the recorder and its scope, so it is put back here, ahead of the ASSERT
    // that may leave the test early. The first test expects "Sonavelle" on an untitled box.
    sv::setProgramTitle("Sonavelle");
    ASSERT_EQ(rec.calls.size(), 2u);
    EXPECT_EQ(rec.calls[0].title, "Quillpad");
    EXPECT_EQ(rec.calls[1].title, "Quillpad Save");
}

TEST(ServiceRecorder, ScopeRestoresThePreviousServices) {
    // The recorders are declared before the scopes that refer to them, so they are destroyed after
    // them.
    sv::ServiceRecorder outer, inner;
    sv::ScopedServices a(outer);
    {
        sv::ScopedServices b(inner);
        sv::services().message("inner");
    }
    sv::services().message("outer");
    EXPECT_EQ(inner.messages(), QStringList({"inner"}));
    EXPECT_EQ(outer.messages(), QStringList({"outer"}));
}

// Only http and https addresses go to the desktop as web addresses. One that holds blanks or
// other characters an address cannot carry as such (a query built from a title such as
// "2010 (1984)") goes well-formed: each such character percent-encoded, the way its download
// sends it, and an escape already written (%20, %E9) left as it is.
TEST(QtServices, OnlyHttpAndHttpsAreWebAddressesHandedWellFormed) {
    const struct {
        const char* text;
        const char* handed;  // nullptr: not a web address
    } cases[] = {
        {"http://example.org/lyrics?id=1", "http://example.org/lyrics?id=1"},
        {"HTTPS://example.org", "https://example.org"},
        {"http://films.example/find?q=2010 (1984)", "http://films.example/find?q=2010%20(1984)"},
        {"http://films.example/find?q=2010%20(1984)", "http://films.example/find?q=2010%20(1984)"},
        {"http://films.example/find?q=2010+(1984)", "http://films.example/find?q=2010+(1984)"},
        {"http://films.example/my films/find?q=caf\u00e9 %E9", "http://films.example/my%20films/find?q=caf%C3%A9%20%E9"},
        {"http://films.example/find?q=100% sure", "http://films.example/find?q=100%25%20sure"},
        {"http://films.example/find?q=\"a\"<b>", "http://films.example/find?q=%22a%22%3Cb%3E"},
        {"file:///etc/passwd", nullptr}, {"javascript:alert(1)", nullptr}, {"ftp://example.org/x", nullptr},
        {"/home/u/a.mp3", nullptr}, {"http://", nullptr}, {"http://a b/", nullptr}, {"", nullptr},
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(sv::QtServices::isWebAddress(text), c.handed != nullptr) << c.text;
        // In "100% sure" the percent sign is not followed by two hex digits, so it becomes %25 and
        // the blank %20, while %E9 is already an escape and stays. The letter é goes out as its
        // two UTF-8 bytes, %C3%A9.
        EXPECT_EQ(sv::QtServices::desktopAddress(text), c.handed ? QString::fromLatin1(c.handed) : QString()) << c.text;
    }
}

TEST(QtServices, MailAddressesAreMailtoOfOneMailbox) {
    EXPECT_TRUE(sv::QtServices::isMailAddress("mailto:someone@sonavelle.example"));
    EXPECT_FALSE(sv::QtServices::isMailAddress("mailto:"));
    EXPECT_FALSE(sv::QtServices::isMailAddress("mailto:/etc/passwd"));
    EXPECT_FALSE(sv::QtServices::isMailAddress("someone@sonavelle.example"));
    EXPECT_FALSE(sv::QtServices::isMailAddress("file:///a@b"));
}

// The input alternates label and patterns, parted by bars. A label that already shows its patterns
// in brackets is kept as it is. "Songs" has none, so "*.mp3;*.MP3" is appended in brackets with a
// blank for the semicolon, and the entries are joined by ";;".
TEST(QtServices, DialogFiltersBecomeQtFilters) {
    EXPECT_EQ(sv::QtServices::qtFilter("Database (*.mdb)|*.mdb"), "Database (*.mdb)");
    EXPECT_EQ(sv::QtServices::qtFilter("Songs|*.mp3;*.MP3|All (*.*)|*.*"), "Songs (*.mp3 *.MP3);;All (*.*)");
    EXPECT_EQ(sv::QtServices::qtFilter(""), "");
}

}  // namespace
