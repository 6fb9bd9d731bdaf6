/*
 * Checks how the string, skin and style tables are filled from XML resources, using
 * ShippedResources for the real files and XmlBytes for small hand-written documents. The tables
 * are reached through GetStringTable, GetSkinTable and GetStyleTable rather than owned by a test,
 * so the fixture empties them around each test. The cases fix the defaults, the handling of
 * repeated ids, broken or empty input, a leading byte order mark, nine-cell numbers and the tilde
 * lookup done by ResolveResText.
 */
#include "uninstall/toolkit/resource_tables.h"

#include <gtest/gtest.h>

#include "uninstall/tests/toolkit/shipped_resources.h"

namespace {

class ResourceTablesTest : public ::testing::Test {
 protected:
  // The tables are emptied before and after every test, so no test sees entries left by another.
  void SetUp() override { ClearTables(); }
  void TearDown() override { ClearTables(); }
  static void ClearTables() {
    GetStringTable().clear();
    GetSkinTable().clear();
    GetStyleTable().clear();
  }
};

TEST_F(ResourceTablesTest, ShippedStringsLoadExactlyAsWritten) {
  LoadStringTable(ShippedResources());
  // Eleven strings are loaded, and an id that is not there gives an empty string rather than
  // failing.
  EXPECT_EQ(GetStringTable().size(), 11u);
  EXPECT_EQ(GetResString(L"apptitle"), L"Zenkin主播卸载");
  EXPECT_EQ(GetResString(L"close"), L"关闭");  // the close button's name for screen readers
  EXPECT_EQ(GetResString(L"uninstallprocress"), L"卸载中...");
  // The two characters backslash and n stay; only the running-application prompt expands them.
  const std::wstring prompt = L"系统检测到Zenkin主播正在运行，卸载无法继续！\\n\\n请关闭";
  EXPECT_EQ(GetResString(L"alreadyrunnotify").substr(0, prompt.size()), prompt);
  EXPECT_EQ(GetResString(L"nosuchid"), L"");
}

TEST_F(ResourceTablesTest, ShippedSkinsCarryTheirSlicing) {
  LoadSkinTable(ShippedResources());
  const struct { const char* id; int image, states, type, head, tail; } cases[] = {
      {"frameborder", 1000, 1, kRenderNineCell, 0, 0}, {"bg", 2000, 1, kRenderSingle, 0, 0},
      {"bg2", 1999, 1, kRenderSingle, 0, 0},           {"btnok", 2001, 3, kRenderThreeCell, 15, 15},
      {"btncancel", 2002, 3, kRenderThreeCell, 15, 15}, {"checkbox", 2003, 4, kRenderSingle, 0, 0},
      {"closebtn", 2004, 2, kRenderSingle, 0, 0},      {"progressbar", 2008, 1, kRenderThreeCell, 4, 4},
      {"progressbg", 2009, 1, kRenderThreeCell, 4, 4}, {"icon_notice", 2006, 1, kRenderSingle, 0, 0},
  };
  // The table must hold exactly these ten skins, with no extra entries.
  EXPECT_EQ(GetSkinTable().size(), std::size(cases));
  for (const auto& c : cases) {
    const CSWSkin* skin = FindSkin(c.id);
    ASSERT_NE(skin, nullptr) << c.id;
    EXPECT_EQ(skin->image_id(), c.image) << c.id;
    EXPECT_EQ(skin->state_count(), c.states) << c.id;
    EXPECT_EQ(skin->render_type(), c.type) << c.id;
    EXPECT_EQ(skin->head_width(), c.head) << c.id;
    EXPECT_EQ(skin->tail_width(), c.tail) << c.id;
  }
  // All eight nine-cell numbers of the frame are 25.
  EXPECT_EQ(FindSkin("frameborder")->nine_cell_params(), (NineCellParams{25, 25, 25, 25, 25, 25, 25, 25}));
  EXPECT_EQ(FindSkin("nosuchskin"), nullptr);
}

TEST_F(ResourceTablesTest, ShippedStylesCarryFontsAndColours) {
  LoadStyleTable(ShippedResources());
  const struct { const char* id; int size, bits, align; std::uint32_t colour; } cases[] = {
      {"small_text", 12, 0, kHAlignLeft, 0xFEFFFFFF},   {"normal_text", 12, 0, kHAlignLeft, 0xFEFFFFFF},
      {"middletext", 14, 1, kHAlignLeft, 0xFEFFFFFF},   {"centertext", 14, 1, kHAlignCenter, 0xFEFFFFFF},
      {"buttontext", 14, 1, kHAlignCenter, 0xFE666666}, {"buttontext2", 14, 1, kHAlignCenter, 0xFEFFFFFF},
  };
  EXPECT_EQ(GetStyleTable().size(), std::size(cases));
  // Every style uses one colour for normal, hover and pushed text, and all of them are
  // middle-aligned vertically.
  for (const auto& c : cases) {
    const CSWStyle* style = FindStyle(c.id);
    ASSERT_NE(style, nullptr) << c.id;
    EXPECT_EQ(style->font_size, c.size) << c.id;
    EXPECT_EQ(style->font_style, c.bits) << c.id;
    EXPECT_EQ(style->h_align, c.align) << c.id;
    EXPECT_EQ(style->v_align, kVAlignMiddle) << c.id;
    EXPECT_EQ(style->normal_colour, c.colour) << c.id;
    EXPECT_EQ(style->hover_colour, c.colour) << c.id;
    EXPECT_EQ(style->push_colour, c.colour) << c.id;
  }
  EXPECT_EQ(FindStyle("center"), nullptr);  // the progress bar's style names nothing
}

TEST_F(ResourceTablesTest, StringWithoutIdEndsTheLoadKeepingEarlierTexts) {
  LoadStringTable(XmlBytes(
      "<strings><string id=\"a\">one</string><string>lost</string><string id=\"b\">two</string></strings>"));
  // Loading stops at the entry without an id: a, read before it, stays, and b, after it, is never
  // read.
  EXPECT_EQ(GetResString(L"a"), L"one");
  EXPECT_EQ(GetStringTable().size(), 1u);
}

TEST_F(ResourceTablesTest, BrokenDocumentsKeepWhatWasLoaded) {
  LoadStringTable(XmlBytes("<strings><string id=\"a\">one</string></strings>"));
  // Four inputs are tried: an unclosed document, a root with no entries, an empty text and bytes
  // that are not XML. Each leaves the one existing entry, so a load that fails or finds nothing
  // never clears the table, and b from the unclosed document is not added.
  const char* broken[] = {"<strings><string id=\"b\">two</string>", "<other/>", "", "\x01\x02"};
  for (const char* bytes : broken) {
    LoadStringTable(XmlBytes(bytes));
    EXPECT_EQ(GetStringTable().size(), 1u) << bytes;
  }
  // A reader that has no resource at all also leaves the table as it was.
  LoadStringTable([](int, const char*) { return std::nullopt; });
  EXPECT_EQ(GetResString(L"a"), L"one");
}

TEST_F(ResourceTablesTest, ByteOrderMarkAndAnyChildNameAreAccepted) {
  // A leading UTF-8 byte order mark is skipped, and entries are read by their id attribute
  // whatever their element is named.
  LoadStringTable(XmlBytes("\xEF\xBB\xBF<strings><s id=\"x\">1</s><t id=\"y\">2</t></strings>"));
  EXPECT_EQ(GetResString(L"x"), L"1");
  EXPECT_EQ(GetResString(L"y"), L"2");
}

TEST_F(ResourceTablesTest, LaterEntryReplacesEarlierOne) {
  // When an id repeats, the later entry wins, for strings and skins alike.
  LoadStringTable(XmlBytes("<strings><string id=\"a\">one</string><string id=\"a\">two</string></strings>"));
  EXPECT_EQ(GetResString(L"a"), L"two");
  LoadSkinTable(XmlBytes("<skins><skin id=\"k\" statecount=\"2\"/><skin id=\"k\" statecount=\"5\"/></skins>"));
  EXPECT_EQ(FindSkin("k")->state_count(), 5);
}

TEST_F(ResourceTablesTest, UnknownWordsKeepDefaults) {
  // An unknown render type falls back to single, and the unknown attribute is ignored.
  LoadSkinTable(XmlBytes("<skins><skin id=\"k\" rendertype=\"4cell\" statecount=\"0\" spin=\"1\"/></skins>"));
  EXPECT_EQ(FindSkin("k")->render_type(), kRenderSingle);
  EXPECT_EQ(FindSkin("k")->state_count(), 1);  // 0 frames would divide by zero
  // Alignment words that are not recognised keep the defaults, left and middle, while the colour
  // is read as hex and the font size, never set, stays 12.
  LoadStyleTable(XmlBytes("<styles><style id=\"s\" HAlign=\"middle\" VAlign=\"left\" "
                          "NormalTextColor=\"ff102030\"/></styles>"));
  const CSWStyle* style = FindStyle("s");
  EXPECT_EQ(style->h_align, kHAlignLeft);
  EXPECT_EQ(style->v_align, kVAlignMiddle);
  EXPECT_EQ(style->normal_colour, 0xFF102030u);
  EXPECT_EQ(style->font_size, 12);
}

TEST_F(ResourceTablesTest, NineCellNumbersNeedAnImageId) {
  // Nine-cell numbers are read only when imgsrc is given, and a short list fills the first three
  // numbers and leaves the rest at 0.
  LoadSkinTable(XmlBytes("<skins><skin id=\"with\" imgsrc=\"7\" 9CellParams=\"1,2,3\"/>"
                         "<skin id=\"without\" 9CellParams=\"1,2,3\"/></skins>"));
  EXPECT_EQ(FindSkin("with")->nine_cell_params(), (NineCellParams{1, 2, 3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(FindSkin("without")->nine_cell_params(), NineCellParams{});
}

TEST_F(ResourceTablesTest, TildeNamesAString) {
  LoadStringTable(ShippedResources());
  // Everything after a tilde is read as a string id, so abc~finish shows the finish string and
  // drops its prefix. A bare tilde or an unknown id shows nothing, and text with no tilde is shown
  // as it is.
  const struct { const wchar_t* text; const wchar_t* shown; } cases[] = {
      {L"abc~finish", L"确定"}, {L"~finish", L"确定"}, {L"~nosuchid", L""},
      {L"plain text", L"plain text"}, {L"~", L""},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveResText(c.text), c.shown);
}

}  // namespace
