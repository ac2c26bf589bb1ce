#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fixtures/gfx/canvas.h"
#include "gfx/font.h"
#include "support/support.h"

namespace vh {
namespace {

using test::AssetTree;
using test::Canvas;
using test::InDirectory;
using test::LogCapture;
using Span = std::pair<int, int>;
constexpr Span kNoInk{-1, -1};

constexpr uint32_t kRed = 0xE04040, kGreen = 0x40E040, kBlue = 0x4040E0, kTan = 0xC09060;

// bfonts.bmp, 16 x 16: A, B, C as solid 5 x 8 blocks on the top row and a
// 10 x 8 M below them.
uint32_t fontAtlasColour(int x, int y) {
    if (y < 8) return x < 5 ? kRed : x < 10 ? kGreen : x < 15 ? kBlue : 0;
    return x < 10 ? kTan : 0;
}

// "plain" has the default metrics; "box" has a 10-pixel M and no gap, so
// widths in the box tests are multiples of 10 and 5; "shout" changes every
// metric and draws lower case with the capitals.
const char* kFontsIni =
    "height = 3\n"
    "[plain]\ncodepoints = 'A' 66 'C'\nposX = 0 5 10\nposY = 0 0 0\nwidths = 5 5 5\n"
    "[box]\ncodepoints = 'M'\nposX = 0\nposY = 8\nwidths = 10\ncharGap = 0\n"
    "[shout]\ncodepoints = 65 66 67\nposX = 0 5 10\nposY = 0 0 0\nwidths = 5 5 5\n"
    "forceUpper = yes\nheight = 6\ncharGap = 2\nlineSpacing = 3\nspaceWidth = 2\n";

class FontTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.image("bfonts.bmp", 16, 16, fontAtlasColour);
        tree.file("bfonts.ini", kFontsIni);
    }
    void load() {
        InDirectory in(tree.dir.path());
        loadBFonts();
    }
    int font(const char* name) { return _bfontFind(name); }

    Canvas canvas;
    AssetTree tree;
};

TEST_F(FontTest, LoaderPlacesGlyphsByCodePointAndReadsMetrics) {
    LogCapture log;
    load();
    ASSERT_EQ(bfonts.count, 3);
    EXPECT_NE(fontAtlas, nullptr);
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Section has no name in bfont.ini. Ignoring it."}));
    EXPECT_EQ(log.at(LogLevel_debug),
              (std::vector<std::string>{"BFont lookup length: 3", "BFont lookup length: 1", "BFont lookup length: 3"}));

    const BFont& plain = bfonts.entries[font("plain")];
    EXPECT_EQ(plain.posX['B'], 5);
    EXPECT_EQ(plain.posX['C'], 10);
    EXPECT_EQ(plain.widths['A'], 5);
    EXPECT_EQ(plain.widths['a'], 0);
    EXPECT_FALSE(plain.forceUpper);
    EXPECT_EQ((std::vector<int>{plain.height, plain.charGap, plain.lineSpacing, plain.spaceWidth}),
              (std::vector<int>{8, 1, 1, 5}));

    const BFont& shout = bfonts.entries[font("shout")];
    EXPECT_TRUE(shout.forceUpper);
    EXPECT_EQ(shout.widths['C'], 5);
    EXPECT_EQ((std::vector<int>{shout.height, shout.charGap, shout.lineSpacing, shout.spaceWidth}),
              (std::vector<int>{6, 2, 3, 2}));
    EXPECT_EQ(bfonts.entries[font("box")].posY['M'], 8);
}

TEST_F(FontTest, NinthFontIsRefusedButTheAtlasStillLoads) {
    std::string ini;
    for (int i = 0; i < kMaxBFonts + 1; ++i) {
        ini += "[f" + std::to_string(i) + "]\ncodepoints = 'A'\nposX = 0\nposY = 0\nwidths = 5\n";
    }
    tree.file("bfonts.ini", ini);
    LogCapture log;
    load();
    EXPECT_EQ(bfonts.count, kMaxBFonts);
    EXPECT_EQ(log.at(LogLevel_error), (std::vector<std::string>{"Max bfonts exceeded."}));
    EXPECT_NE(fontAtlas, nullptr);
}

TEST_F(FontTest, WithoutFontsEveryLookupWarnsAndNothingIsDrawn) {
    tree.file("bfonts.ini", "");
    load();
    LogCapture log;
    drawText(_bfontFind("dialog"), 10, 10, "AB");
    EXPECT_EQ(drawTextBox(_bfontFind("dialog"), 10, 10, 100, 0.0f, "AB"), 0);
    EXPECT_EQ(log.problems(), (std::vector<std::string>{"Cannot find bfont dialog", "Cannot find bfont dialog"}));
    EXPECT_EQ(canvas.inkSpan(10), kNoInk);
}

TEST_F(FontTest, GlyphsAdvanceByWidthWithGapsOnlyBetweenGlyphs) {
    load();
    struct Case {
        const char* text;
        Span span;  // inked columns of the first row, drawn from x 10
    };
    const Case cases[] = {
        {"AB", {10, 20}},   // 5 + 1 + 5
        {"A B", {10, 24}},  // 5 + 5 + 5: no gap next to a space
        {"A?B", {10, 21}},  // an unlisted character is a glyph of width 0
        {" A", {15, 19}},
        {"AB\nCCCCC", {10, 20}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        canvas.clear();
        drawText(font("plain"), 10, 3, "%s", c.text);
        EXPECT_EQ(canvas.inkSpan(3), c.span);
    }
    EXPECT_EQ(canvas.at(15, 3), test::kBlack);  // "AB" leaves its gap empty
    EXPECT_EQ(canvas.inkSpan(3 + 9), Span(10, 38)) << "second line one height plus spacing lower";
}

TEST_F(FontTest, TextBlocksKeepEmptyLinesAndFollowDrawOffset) {
    load();
    drawOffset = DrawOffset{-4, 20};
    drawText(font("plain"), 10, 0, "A\n\nB%d", 7);
    drawOffset = DrawOffset{0, 0};
    EXPECT_EQ(canvas.at(6, 20), kRed);
    EXPECT_EQ(canvas.inkSpan(29), kNoInk);
    EXPECT_EQ(canvas.at(6, 38), kGreen);
}

TEST_F(FontTest, ForceUpperDrawsLowerCaseWithTheCapitals) {
    load();
    drawText(font("shout"), 10, 0, "Cab ba");
    drawText(font("shout"), 10, 20, "CAB BA");
    drawText(font("plain"), 10, 40, "ab");  // no lower-case glyphs: nothing
    auto upper = canvas.inkSpan(20);
    EXPECT_EQ(upper, Span(10, 42));  // 3 x 5 + 2 gaps of 2, a space of 2, 2 x 5 + a gap of 2
    EXPECT_EQ(canvas.inkSpan(0), upper);
    for (int x = upper.first; x <= upper.second; ++x) EXPECT_EQ(canvas.at(x, 0), canvas.at(x, 20)) << x;
    EXPECT_EQ(canvas.inkSpan(40), kNoInk);
}

TEST_F(FontTest, BoxesWrapAtSpacesAlignLinesAndDropEmptyLines) {
    load();
    struct Case {
        const char* text;
        int width;
        float align;
        std::vector<Span> lines;  // inked columns of each line, drawn from x 10
    };
    const Case cases[] = {
        {"MMM MMM MMM", 50, 0.0f, {{10, 39}, {10, 39}, {10, 39}}},
        {"MMMMMMMM", 50, 0.0f, {{10, 89}}},  // one word is never broken: it overflows
        {"MMMM", 100, 0.5f, {{40, 79}}},
        {"MMMM", 100, 1.0f, {{70, 109}}},
        {"MMM MMM", 100, 0.5f, {{27, 91}}},  // 17.5 from the left, truncated
        {"MM   MM", 25, 0.0f, {{10, 29}, {10, 29}}},  // spaces after a break are dropped
        {"MMM\n\n\n  MMM", 200, 0.0f, {{10, 39}, {10, 39}}},
        {"MMM\nM MMMM", 45, 1.0f, {{25, 54}, {45, 54}, {15, 54}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        canvas.clear();
        int lines = drawTextBox(font("box"), 10, 0, c.width, c.align, "%s", c.text);
        EXPECT_EQ(lines, static_cast<int>(c.lines.size()));
        for (size_t i = 0; i < c.lines.size(); ++i) {
            EXPECT_EQ(canvas.inkSpan(static_cast<int>(i) * 9 + 4), c.lines[i]) << "line " << i;
        }
        EXPECT_EQ(canvas.inkSpan(static_cast<int>(c.lines.size()) * 9 + 4), kNoInk);
    }
}

TEST_F(FontTest, TextIsCutAt255Characters) {
    load();
    std::string text;
    for (int i = 0; i < 150; ++i) text += "M\n";  // 300 characters
    // The first 255 are 128 Ms with 127 newlines between them.
    EXPECT_EQ(drawTextBox(font("box"), 0, 0, 100, 0.0f, "%s", text.c_str()), 128);
}

TEST_F(FontTest, LayoutMeasuresIgnoreTheFonts) {
    EXPECT_EQ(textWidth("%d", 12345), 30);
    EXPECT_EQ(textWidth("%s", "A B"), 18);
    EXPECT_EQ(textHeight("%s", "anything\nat all"), 10);
    EXPECT_EQ(textHeight("%s", ""), 10);
}

}  // namespace
}  // namespace vh
