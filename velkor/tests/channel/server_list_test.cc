/*
 * Tests the server-list helpers. Comma-separated allot text and newline-separated saved text are
 * appended to an AddressList. Entries are checked for being host names and split into host and
 * port. A list is turned back into saved text, and an allot URL is built from a template. Most
 * tests are tables of inputs and expected results.
 */
#include "nexa/server_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nexalib {
namespace {

// Copies into a vector so that results compare against vector literals.
std::vector<std::wstring> AsVector(const AddressList& list) { return {list.begin(), list.end()}; }

struct TokenCase {
  std::wstring text;
  std::vector<std::wstring> tokens;
};

TEST(AllotTokensTest, KeepsOnlyNonEmptyTokensInOrderUpToTheFirstNul) {
  const std::vector<TokenCase> cases = {
      {L"", {}},
      {L"a:1", {L"a:1"}},
      {L"a:1,,b:2,", {L"a:1", L"b:2"}},
      {L",,,", {}},
      {std::wstring(L"a:1,b:2\0c:3", 11), {L"a:1", L"b:2"}},
  };
  for (const TokenCase& c : cases) {
    // Starts with an existing entry to show that tokens are appended after it; a return of 0 means
    // nothing was dropped.
    AddressList list = {L"last:9"};
    // In the last case the embedded NUL ends the parse: c:3 is neither appended nor counted as
    // dropped.
    EXPECT_EQ(AppendAllotTokens(list, c.text, kMaxAllotAddresses), 0u) << c.text;
    std::vector<std::wstring> expected = {L"last:9"};
    expected.insert(expected.end(), c.tokens.begin(), c.tokens.end());
    EXPECT_EQ(AsVector(list), expected) << c.text;
  }
}

TEST(AllotTokensTest, TakesAtMostTheLimitAndCountsTheRest) {
  std::wstring text;
  // Each of the 100 tokens is followed by two commas, whose empty tokens are skipped.
  for (int i = 0; i < 100; ++i) text += L"h:" + std::to_wstring(i) + L",,";
  AddressList list = {L"last:9"};
  EXPECT_EQ(AppendAllotTokens(list, text, kMaxAllotAddresses), 100u - kMaxAllotAddresses);
  ASSERT_EQ(list.size(), 1u + kMaxAllotAddresses);
  EXPECT_EQ(list[1], L"h:0");
  // The first token kept is h:0 and the last is h:63, so the limit is 64.
  EXPECT_EQ(list.back(), L"h:63");
  // With a limit of 0, nothing is appended and both tokens are counted as dropped.
  EXPECT_EQ(AppendAllotTokens(list, L"a:1,b:2", 0), 2u);
  EXPECT_EQ(list.size(), 1u + kMaxAllotAddresses);
}

TEST(SavedServersTest, SkipsEmptyLines) {
  AddressList list;
  // Neither the blank line nor the trailing newline yields an entry.
  AppendSavedServers(list, L"a:1\n\nb:2\n");
  EXPECT_EQ(AsVector(list), (std::vector<std::wstring>{L"a:1", L"b:2"}));
}

struct AddressCase {
  std::wstring entry;
  bool hostName;
  std::wstring host;
  int port;
};

TEST(AddressEntryTest, SplitsAtTheFirstColonAndPassesBadPortsAsZero) {
  // The host is the text before the first colon. A port that is not a number, or is empty, gives
  // 0. With "80:81" the port is read as 80.
  const std::vector<AddressCase> cases = {
      {L"127.0.0.1:13000", false, L"127.0.0.1", 13000},
      {L"host:abc", false, L"host", 0},
      {L"host:", false, L"host", 0},
      {L"host:80:81", false, L"host", 80},
      {L"gateway.example", true, L"gateway.example", 0},
      {L":8080", true, L"", 8080},
  };
  for (const AddressCase& c : cases) {
    EXPECT_EQ(IsHostName(c.entry), c.hostName) << c.entry;
    const ServerAddress address = SplitAddress(c.entry);
    EXPECT_EQ(address.host, c.host) << c.entry;
    EXPECT_EQ(address.port, c.port) << c.entry;
  }
}

TEST(SavedServerTextTest, KeepsFiveEntriesThatAreNotTheDefault) {
  const AddressList list = {L"d:1", L"a:1", L"b:1", L"d:1", L"c:1", L"e:1", L"f:1", L"g:1"};
  // Both copies of the default d:1 are skipped; the first five other entries are kept in order,
  // each followed by a newline, and g:1, the sixth, is dropped.
  EXPECT_EQ(SavedServerText(list, L"d:1"), L"a:1\nb:1\nc:1\ne:1\nf:1\n");
  EXPECT_EQ(SavedServerText({L"d:1"}, L"d:1"), L"");
}

TEST(AllotUrlTest, EmptiesTwoPlaceholdersAndInterpretsNothingElse) {
  // Only the first two %ls become empty and a third stays as text; %s, %n and %d pass through
  // unchanged; %% comes out as a single %.
  const std::vector<std::pair<std::wstring, std::wstring>> cases = {
      {L"http://h/a?ver=%ls&devid=%ls", L"http://h/a?ver=&devid="},
      {L"http://h/a?x=%ls%ls%ls", L"http://h/a?x=%ls"},
      {L"http://h/%s%n%d?p=100%%", L"http://h/%s%n%d?p=100%"},
      {L"", L""},
  };
  for (const auto& [urlTemplate, url] : cases) EXPECT_EQ(FormatAllotUrl(urlTemplate), url);
}

}  // namespace
}  // namespace nexalib
