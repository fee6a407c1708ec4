/*
 * Pins down how file and JSON input is refused before it can hang, exhaust memory or overflow the
 * stack. The FileReader test runs real paths, from a plain file to a pipe and a device, through
 * one read call and compares status and reason. The JsonReader tests check the position and
 * wording of parse errors, the nesting limit on both of its sides, and which numbers pass as an
 * int.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/FileReader.h"
#include "engine/core/JsonReader.h"
#include "tests/support/TestWorld.h"

using lw::FileReader;
using lw::JsonReader;
using lw::test::TempDir;
using nlohmann::json;

namespace {

// Well-formed arrays inside one another: nested(3) is "[[[]]]", twice `depth` characters long.
std::string nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace

TEST(FileReader, ReadsOnlyRegularFilesUpToTheLimit) {
    TempDir dir;
    lw::test::writeFile(dir.file("small.txt"), "twelve bytes");
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder"));
    std::filesystem::create_symlink("/dev/zero", dir.file("zeros"));
    std::filesystem::create_symlink(dir.file("missing"), dir.file("dangling"));
    // Larger than the limit without taking the space: the size alone refuses it.
    {
        lw::test::writeFile(dir.file("huge.txt"), "");
        // One byte past the limit, the smallest size that must be refused.
        ASSERT_EQ(::truncate(dir.file("huge.txt").c_str(), static_cast<off_t>(FileReader::kContentLimit) + 1), 0);
    }
    struct Case {
        std::string path;
        FileReader::Status status;
        std::string reason;
    } cases[] = {
        {dir.file("small.txt"), FileReader::Status::Ok, ""},
        {dir.file("nothing.txt"), FileReader::Status::Missing, "does not exist"},
        {dir.file("dangling"), FileReader::Status::Missing, "does not exist"},
        {dir.file("folder"), FileReader::Status::NotRegular, "is a folder, not a regular file"},
        // Opening a pipe to read waits for a writer that never comes.
        {dir.file("pipe"), FileReader::Status::NotRegular, "is a named pipe, not a regular file"},
        // Reading a device of endless zeros fills the memory.
        {"/dev/zero", FileReader::Status::NotRegular, "is a character device, not a regular file"},
        {dir.file("zeros"), FileReader::Status::NotRegular, "is a character device"},
        {dir.file("huge.txt"), FileReader::Status::TooLarge, "is larger than the 4 MB such a file may hold"},
        // A file that is there and will not be read (an I/O error at offset 0).
        {"/proc/self/mem", FileReader::Status::Unreadable, "cannot be read: Input/output error"},
    };
    for (const Case& c : cases) {
        FileReader::Result r = FileReader::read(c.path, FileReader::kContentLimit);
        EXPECT_EQ(r.status, c.status) << c.path << ": " << r.reason;
        EXPECT_NE(r.reason.find(c.reason), std::string::npos) << c.path << ": " << r.reason;
        if (c.status != FileReader::Status::Ok) {
            EXPECT_TRUE(r.text.empty()) << c.path;
        }
    }
    EXPECT_EQ(FileReader::read(dir.file("small.txt"), 100).text, "twelve bytes");
    // The limit is inclusive: the file's 12 bytes pass a limit of 12 and fail one of 11.
    EXPECT_EQ(FileReader::read(dir.file("small.txt"), 12).status, FileReader::Status::Ok);
    EXPECT_EQ(FileReader::read(dir.file("small.txt"), 11).status, FileReader::Status::TooLarge);
}

TEST(JsonReader, RefusesWhatTheLibraryWouldThrowOrRecurseOn) {
    // The columns can be worked out by hand. In plain nesting the 257th bracket stands at column
    // 257. In the file, "{", "[" and "{" already use three of the 256 levels, so the 254th bracket
    // of the value is one too many; twelve characters come before the first, giving column 12 +
    // 254 = 266. In the last case the outer "[" and 256 more make 257, while the 300 inside the
    // string add nothing.
    struct Case {
        std::string what, text, error;
    } cases[] = {
        {"a number beyond a double", "{\"maxWaves\": 1e999}", "line 1, column 14: number overflow parsing '1e999'"},
        {"a negative one", "[\n -1e400]", "line 2, column 2: number overflow parsing '-1e400'"},
        {"cut short", "{\"a\": [1,\n", "line 2, column 1: syntax error while parsing value - unexpected end of input"},
        {"a million deep", nested(1000000), "line 1, column 257: values nested deeper than 256 levels"},
        {"deep inside a file", "{\"objects\": [\n  {\"value\": " + nested(300) + "}]}",
         "line 2, column 266: values nested deeper than 256 levels"},
        {"brackets in strings do not count", "[\"" + std::string(300, '[') + "\", " + nested(256) + "]",
         "values nested deeper"},
    };
    for (const Case& c : cases) {
        try {
            JsonReader::parse(c.text);
            // Reached only if parse did not throw. The failure is recorded without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const JsonReader::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // 256 opening and 256 closing brackets make 512 characters, so the whole depth came through.
    EXPECT_EQ(JsonReader::parse(nested(256)).dump().size(), 512u);  // the deepest allowed
    // Far more than 256 brackets, but all inside a string, so the text is one level deep and
    // accepted.
    EXPECT_EQ(JsonReader::parse("[\"" + std::string(300, '[') + "\"]")[0].get<std::string>().size(), 300u);
    EXPECT_EQ(JsonReader::parse("{\"a\": [1, 2.5, true, null, \"x\"]}"),
              json::parse("{\"a\": [1, 2.5, true, null, \"x\"]}"));
}

TEST(JsonReader, IntValuesAreWholeNumbersTheIntRangeHolds) {
    // An empty optional means refused: 1.5 is not rounded and the string "3" is not converted. The
    // range is tested at both ends, with the last int that fits and the first that does not.
    struct Case {
        const char* text;
        std::optional<int> value;
    } cases[] = {
        {"7", 7},
        {"-2147483648", -2147483647 - 1},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"99999999999", std::nullopt},
        // The library hands this one out as -1 when asked for a signed number.
        {"18446744073709551615", std::nullopt},
        {"1.5", std::nullopt},
        {"\"3\"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(JsonReader::intValue(JsonReader::parse(c.text)), c.value) << c.text;
}
