/*
 * Checks where game content is read from: a folder on disk or a packaged archive, both behind the
 * same interface of reading by name and listing from an index. The first tests question
 * FolderArchive directly about names, links, odd file kinds and index parsing. The next ones load
 * whole content sets through a World and look at the objects created or at the file, object path
 * and reason in the ContentError. The last compares the checked-in indexes with the folders they
 * describe. Files are written to temporary folders, so the tests share nothing on disk except the
 * shipped content and fixtures.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "engine/core/ContentArchive.h"
#include "engine/core/ContentError.h"
#include "engine/core/FileReader.h"
#include "engine/core/FolderArchive.h"
#include "engine/core/World.h"
#include "tests/support/TestWorld.h"

using lw::ContentArchive;
using lw::FolderArchive;
using lw::test::TempDir;
using lw::test::writeFile;
using Status = lw::ContentArchive::Result::Status;
namespace fs = std::filesystem;

namespace {

// Loads the folder in a world of its own and hands back the error by value, so it outlives that
// world. If the load succeeds, the failure is recorded without stopping the test, and the blank
// error returned then fails the caller's checks too.
lw::ContentError loadError(const std::string& dir) {
    lw::test::TestWorld w;
    try {
        w->content().load(dir);
    } catch (const lw::ContentError& e) {
        return e;
    }
    ADD_FAILURE() << "loaded";
    return lw::ContentError("", "", "", "");
}

// Packaged assets as a phone has them: names and bytes, nothing to walk.
struct PackagedArchive : ContentArchive {
    std::map<std::string, std::string> files;
    std::vector<std::string> index;
    // The name is judged before the lookup result is used, so a name that leaves the package is
    // Outside even if the map happens to hold it. A file of exactly `limit` bytes still passes;
    // only a larger one fails.
    Result read(const std::string& name, size_t limit) const override {
        Result r;
        auto it = files.find(name);
        if (!safeName(name))
            r.status = Result::Status::Outside;
        else if (it == files.end())
            r.status = Result::Status::Missing, r.reason = "is not packaged";
        else if (it->second.size() > limit)
            r.status = Result::Status::Failed, r.reason = "is too large";
        else
            r.text = it->second;
        return r;
    }
    // Works from `index`, not from `files`, so a file missing from the index can be read but is
    // not listed. A test has to keep the two in step by hand.
    std::vector<std::string> list(const std::string& folder) const override {
        return under(index, folder);
    }
    bool indexed() const override { return true; }
    std::string where() const override { return "the packaged assets"; }
};

}  // namespace

TEST(ContentArchive, ReadsByNameInsideTheFolderOnly) {
    TempDir dir;
    const std::string root = dir.file("content");
    writeFile(root + "/settings.json", "{}");
    writeFile(root + "/scenes/Level.json", R"({"objects": []})");
    // This file really exists beside the content folder, so the Outside rows cannot pass merely
    // because nothing is there.
    writeFile(dir.file("secret.json"), "{\"key\": 1}");
    fs::create_symlink(dir.file("secret.json"), root + "/linked.json");
    fs::create_symlink("scenes/Level.json", root + "/alias.json");  // a link that stays inside
    // Opening a pipe for reading normally waits for a writer, and none ever comes here, so an
    // archive that opened it like a plain file would hang the test.
    ASSERT_EQ(::mkfifo((root + "/pipe.json").c_str(), 0600), 0);
    // 2000 bytes against the limit of 1000 used in the loop below.
    writeFile(root + "/big.json", std::string(2000, ' '));
    FolderArchive archive(root);

    // The names try the ways out of the folder: straight up, down one and up two
    // ('scenes/../../secret.json'), an absolute path and a link. A missing file and a missing
    // folder give the same answer.
    struct Case {
        std::string name;
        Status status;
        std::string text, reason;
    } cases[] = {
        {"settings.json", Status::Ok, "{}", ""},
        {"scenes/Level.json", Status::Ok, R"({"objects": []})", ""},
        {"alias.json", Status::Ok, R"({"objects": []})", ""},
        {"missing.json", Status::Missing, "", "does not exist"},
        {"scenes/Missing/Level.json", Status::Missing, "", "does not exist"},
        {"../secret.json", Status::Outside, "", "leaves the content folder"},
        {"scenes/../../secret.json", Status::Outside, "", "leaves the content folder"},
        {dir.file("secret.json"), Status::Outside, "", "leaves the content folder"},
        {"linked.json", Status::Outside, "", "is a link that leads out of the content folder"},
        {"scenes", Status::Failed, "", "is a folder, not a regular file"},
        {"pipe.json", Status::Failed, "", "is a named pipe, not a regular file"},
        {"big.json", Status::Failed, "", "is larger than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContentArchive::Result r = archive.read(c.name, 1000);
        EXPECT_EQ(r.status, c.status) << r.reason;
        EXPECT_EQ(r.text, c.text);
        // The reason is matched as part of the message, so a row can leave out what varies, such
        // as the size after 'is larger than'.
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << r.reason;
    }
    EXPECT_EQ(archive.where(), root);
}

TEST(ContentArchive, ListsWhatTheIndexNamesAndNeverWalksTheFolder) {
    TempDir dir;
    writeFile(dir.file("templates/zombies/Zombie.json"), "{}");
    writeFile(dir.file("templates/Player.json"), "{}");
    writeFile(dir.file("templates/Unlisted.json"), "{}");  // on the disk, not in the index
    // Shares its first letters with 'templates' but is another folder, so listing 'templates' must
    // leave it out.
    writeFile(dir.file("templates-old/Player.json"), "{}");
    // The index mixes a comment, a Windows line end, a blank line, a file that is not on disk and
    // a name given twice.
    writeFile(dir.file("index.txt"),
              "# what ships\n"
              "templates/zombies/Zombie.json\r\n"
              "\n"
              "templates/Player.json\n"
              "templates/Gone.json\n"
              "templates-old/Player.json\n"
              "templates/Player.json\n");
    FolderArchive archive(dir.path());
    EXPECT_TRUE(archive.indexed());
    // The result is sorted, names Player.json once, has no stray carriage return and keeps
    // Gone.json, since listing does not look at the disk.
    EXPECT_EQ(archive.list("templates"),
              (std::vector<std::string>{"templates/Gone.json", "templates/Player.json",
                                        "templates/zombies/Zombie.json"}));
    // A folder has to match as a whole name, not as the beginning of one.
    EXPECT_TRUE(archive.list("templ").empty());
    // Listed, but not there: reading it says so.
    EXPECT_EQ(archive.read("templates/Gone.json", 100).status, Status::Missing);

    // Without an index nothing is listed, though the file is there and can still be read by name.
    TempDir bare;
    writeFile(bare.file("templates/Player.json"), "{}");
    FolderArchive unindexed(bare.path());
    EXPECT_FALSE(unindexed.indexed());
    EXPECT_TRUE(unindexed.list("templates").empty());
    EXPECT_EQ(unindexed.read("templates/Player.json", 100).text, "{}");
}

TEST(ContentArchive, AFolderOrIndexThatCannotServeIsAContentError) {
    struct Case {
        std::string what;
        // Builds the folder 'nowhere' inside the temporary one; the first row makes nothing, so
        // the folder itself is missing.
        std::function<void(const TempDir&)> make;
        std::string file, reason;
    } cases[] = {
        {"no folder", [](const TempDir&) {}, "nowhere", "content folder not found"},
        {"a name leaving the folder",
         [](const TempDir& d) {
             // The good first line shows that the number in the message is that of the bad line,
             // 2, and not just the first.
             writeFile(d.file("nowhere/index.txt"), "settings.json\n../../etc/passwd\n");
         },
         "index.txt",
         "line 2: '../../etc/passwd' is not the name of a file inside the content folder"},
        {"an absolute name",
         [](const TempDir& d) { writeFile(d.file("nowhere/index.txt"), "/etc/passwd\n"); },
         "index.txt", "line 1: '/etc/passwd'"},
        {"an index that is a pipe",
         [](const TempDir& d) {
             fs::create_directories(d.file("nowhere"));
             // ASSERT_EQ returns only from this lambda, which therefore has to return void; the
             // loop below would still go on to load the folder.
             ASSERT_EQ(::mkfifo(d.file("nowhere/index.txt").c_str(), 0600), 0);
         },
         "index.txt", "is a named pipe, not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        c.make(dir);
        lw::ContentError e = loadError(dir.file("nowhere"));
        // A missing folder is reported by its full path, which is known only at run time, so
        // 'nowhere' stands for it in the table. Errors in the index carry the bare name index.txt.
        EXPECT_EQ(e.file(), c.file == "nowhere" ? dir.file("nowhere") : c.file) << e.what();
        EXPECT_NE(e.reason().find(c.reason), std::string::npos) << e.what();
    }
}

TEST(ContentArchive, TemplatesComeFromTheIndexAndAMissingOneNamesTheIndex) {
    TempDir dir;
    writeFile(dir.file("settings.json"), R"({"buildList": ["Level"]})");
    writeFile(dir.file("scenes/Level.json"), R"({"objects": [{"template": "Crate"}]})");
    writeFile(dir.file("templates/props/Crate.json"), R"({"name": "Crate"})");
    // Without an index the template is not listed, and the message says why.
    lw::ContentError e = loadError(dir.path());
    EXPECT_EQ(e.file(), "scenes/Level.json");
    // Stops inside the parenthesis on purpose: the words after 'index.txt' may change without
    // breaking the test.
    EXPECT_NE(e.reason().find("no template named 'Crate' (the content folder has no index.txt"),
              std::string::npos)
        << e.what();

    // The same folder now gets its index, and a new world loads it. The scene asks for just
    // 'Crate' although the file lies in the props subfolder.
    lw::test::writeContentIndex(dir.path());
    lw::test::TestWorld w;
    w->content().load(dir.path());
    ASSERT_NE(w->content().findTemplate("Crate"), nullptr);
    ASSERT_TRUE(w->loadFirstScene(0));
    EXPECT_NE(w->findActive("Crate"), nullptr);
}

TEST(ContentArchive, ContentLoadsFromAnArchiveThatIsNoFolder) {
    auto packaged = std::make_shared<PackagedArchive>();
    packaged->files = {
        {"settings.json", R"({"buildList": ["Menu"]})"},
        {"scenes/Menu.json", R"({"objects": [{"template": "Card"}, {"name": "Eye", "components": [
            {"type": "Animator", "controller": "Eye"}]}]})"},
        {"templates/ui/Card.json", R"({"name": "Card"})"},
        {"animators/Eye.json",
         R"({"defaultState": "Idle", "states": [{"name": "Idle", "clip": "idle", "length": 1}]})"},
    };
    // Names the same four files as the map above; the template Card is found through this list.
    packaged->index = {"animators/Eye.json", "scenes/Menu.json", "settings.json",
                       "templates/ui/Card.json"};
    lw::test::TestWorld w;
    w.installServices();
    w->content().load(packaged);
    // The same object, not a copy: the content keeps the archive it was given.
    EXPECT_EQ(w->content().archive(), packaged.get());
    ASSERT_TRUE(w->loadFirstScene("Menu"));
    EXPECT_NE(w->findActive("Card"), nullptr);

    // A file the content names that the package lacks: the referring place and the name.
    packaged->files["scenes/Menu.json"] =
        R"({"objects": [{"name": "Eye", "components": [{"type": "Animator", "controller": "Missing"}]}]})";
    // The archive is shared and was changed in place, so a second world reads the new scene while
    // the first keeps what it has already loaded.
    lw::test::TestWorld w2;
    w2.installServices();
    try {
        w2->content().load(packaged);
        ADD_FAILURE() << "loaded";
    } catch (const lw::ContentError& e) {
        // The error points to the scene and the object that asked for the controller; the absent
        // file, made from the controller's name 'Missing', appears only in the reason.
        EXPECT_EQ(e.file(), "scenes/Menu.json");
        EXPECT_EQ(e.objectPath(), "Eye");
        EXPECT_NE(e.reason().find("animators/Missing.json"), std::string::npos) << e.what();
    }
}

// The shipped content and the fixture folders list every file they hold: a template added
// without running scripts/content-index would be missing from the game.
TEST(ContentArchive, TheCheckedInIndexesListEveryFile) {
    for (const std::string& dir :
         {std::string(LW_CONTENT_DIR), std::string(LW_FIXTURES_DIR) + "/levels",
          std::string(LW_FIXTURES_DIR) + "/render", std::string(LW_FIXTURES_DIR) + "/waves"}) {
        SCOPED_TRACE(dir);
        std::vector<std::string> listed =
            ContentArchive::parseIndex(lw::test::readFile(dir + "/index.txt"));
        // The comparison goes entry by entry, so the index may be in any order on disk. It fails
        // both for a file that is not listed and for an entry whose file is gone.
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, lw::test::contentFiles(dir)) << "run scripts/content-index " << dir;
    }
}
