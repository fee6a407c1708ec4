#include <gtest/gtest.h>

#include "engine/core/ContentError.h"
#include "engine/platform/SdlAssetArchive.h"
#include "tests/support/TestWorld.h"

using lw::ContentArchive;
using lw::SdlAssetArchive;
using lw::test::TempDir;
using lw::test::writeFile;

// The phone's archive reads through SDL's file access (the APK's assets there); on the desktop
// the same code reads a folder given as the prefix, which is how it is checked here.
TEST(SdlAssetArchive, ReadsByNameAndListsWhatTheIndexSays) {
    TempDir dir;
    std::filesystem::create_directories(dir.file("scenes"));
    writeFile(dir.file("index.txt"), "scenes/A.json\nsettings.json\n");
    writeFile(dir.file("scenes/A.json"), "{\"a\": 1}");
    writeFile(dir.file("settings.json"), "{}");
    writeFile(dir.file("unlisted.json"), "[]");
    SdlAssetArchive a(dir.path() + "/");
    EXPECT_TRUE(a.indexed());
    EXPECT_EQ(a.list("scenes"), std::vector<std::string>{"scenes/A.json"});
    struct Case {
        const char* name;
        size_t limit;
        ContentArchive::Result::Status status;
        const char* text;
    };
    const Case cases[] = {
        {"scenes/A.json", 1024, ContentArchive::Result::Status::Ok, "{\"a\": 1}"},
        {"unlisted.json", 1024, ContentArchive::Result::Status::Ok, "[]"},  // read by name all the same
        {"scenes/B.json", 1024, ContentArchive::Result::Status::Missing, ""},
        {"../outside.json", 1024, ContentArchive::Result::Status::Outside, ""},
        {"scenes/A.json", 4, ContentArchive::Result::Status::Failed, ""},  // over the limit
    };
    for (const Case& c : cases) {
        ContentArchive::Result r = a.read(c.name, c.limit);
        EXPECT_EQ(r.status, c.status) << c.name << ": " << r.reason;
        EXPECT_EQ(r.text, c.text) << c.name;
        if (!r.ok()) {
            EXPECT_FALSE(r.reason.empty()) << c.name;
        }
    }
}

TEST(SdlAssetArchive, TheShippedContentAndAMissingIndex) {
    SdlAssetArchive shipped(std::string(LW_CONTENT_DIR) + "/");
    EXPECT_FALSE(shipped.list("scenes").empty());
    EXPECT_TRUE(shipped.read("settings.json", size_t{1} << 20).ok());
    TempDir empty;
    EXPECT_THROW({ SdlAssetArchive none(empty.path() + "/"); }, lw::ContentError);
}
