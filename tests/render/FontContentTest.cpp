/*
 * Checks where fonts are read from and what they report when they cannot be read. Three worlds
 * stand for the three situations: the shipped folder, a folder with one missing and one broken
 * face, and content with no folder at all.
 */
#include <gtest/gtest.h>

#include "engine/core/FolderArchive.h"
#include "engine/core/World.h"
#include "engine/render/Font.h"
#include "tests/support/TestWorld.h"

using lw::Font;
using lw::test::TempDir;

// The faces come from the content, not from the machine: read once, and a face that cannot
// be read says why.
TEST(FontContent, TheFacesAreReadFromTheContentOnceAndSayWhyWhenNot) {
    lw::test::TestWorld shipped;
    shipped->content().setArchive(std::make_shared<lw::FolderArchive>(LW_CONTENT_DIR));
    Font& regular = Font::regular(shipped->content());
    Font& bold = Font::bold(shipped->content());
    ASSERT_TRUE(regular.ok()) << regular.error();
    ASSERT_TRUE(bold.ok()) << bold.error();
    // The same address means the same object, not a second reading of the file.
    EXPECT_EQ(&Font::regular(shipped->content()), &regular) << "read once";
    EXPECT_EQ(regular.path(), std::string(LW_CONTENT_DIR) + "/fonts/DejaVuSans.ttf");
    EXPECT_TRUE(regular.hasGlyph(0x2192)) << "the arrow of the labels";
    EXPECT_GT(bold.measureWidth("Level 2", 40), regular.measureWidth("Level 2", 40))
        << "bold is wider";

    TempDir dir;
    // Only the bold file exists, so the regular face must report a missing file and the bold one a
    // bad file.
    lw::test::writeFile(dir.file("fonts/DejaVuSans-Bold.ttf"), "not a font at all");
    lw::test::TestWorld elsewhere;
    elsewhere->content().setArchive(std::make_shared<lw::FolderArchive>(dir.path()));
    EXPECT_FALSE(Font::regular(elsewhere->content()).ok());
    EXPECT_EQ(Font::regular(elsewhere->content()).error(), "does not exist");
    EXPECT_EQ(Font::bold(elsewhere->content()).error(), "is not a TrueType font");

    lw::test::TestWorld inCode;  // content built in code, with no files behind it
    EXPECT_EQ(Font::regular(inCode->content()).error(),
              "there is no content folder to read it from");
    // A face that failed still answers layout calls, with nothing to draw.
    EXPECT_TRUE(Font::regular(inCode->content())
                    .layout("Hi", 20, {{0, 0}, {100, 20}}, lw::TextAnchor::MiddleCenter)
                    .empty());
}
