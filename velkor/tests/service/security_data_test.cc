/*
 * Tests SecurityData, which turns an input text and the machine's adapter address into digest
 * values and fetches a data buffer from a separately loaded module. A fake loader hands out plain
 * functions for the module's four exports. Those functions report into the global g_module, so
 * every test can script the module's answers and then compare the exact call sequence: load,
 * start, get data, free buffer, stop, unload. A counting adapter reader shows when values are
 * cached and when they are computed again.
 */
#include "service/security_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/strings.h"

namespace {

// The module as the fake loader presents it: scripted answers and a log of
// every call the library makes.
struct FakeModuleState {
  bool loads = true;
  // Export names listed here make Find return null, as if the module lacked them.
  std::set<std::string> missing_exports;
  int32_t start_result = 1;
  int32_t get_ua_result = 1;
  const char* ua_buffer = "blob";
  int32_t ua_length = 4;
  std::vector<std::string> calls;
};
// The fake exports are plain functions with no context, so they reach the scripted state through
// this pointer, which the fixture sets and clears around each test.
FakeModuleState* g_module = nullptr;

int32_t VEYRA_CALL FakeStart() {
  g_module->calls.push_back("start");
  return g_module->start_result;
}
// Fills both out parameters even when the scripted result is a failure, so the tests can show what
// the library does with them on a failed answer.
int32_t VEYRA_CALL FakeGetUA(unsigned char** buffer, int32_t* length) {
  g_module->calls.push_back("getua");
  *buffer = reinterpret_cast<unsigned char*>(const_cast<char*>(g_module->ua_buffer));
  *length = g_module->ua_length;
  return g_module->get_ua_result;
}
void VEYRA_CALL FakeFree(unsigned char*) { g_module->calls.push_back("free buffer"); }
int32_t VEYRA_CALL FakeStop() {
  g_module->calls.push_back("stop");
  return 1;
}

class FakeLoader : public SecurityModuleLoader {
 public:
  // The loader itself serves as the module handle; Load is recorded with its path even when it
  // then fails.
  void* Load(const base::FilePath& path) override {
    g_module->calls.push_back("load " + path.AsUTF8Unsafe());
    return g_module->loads ? this : nullptr;
  }
  // Compares names by their contents; an unknown name gives null, just as a removed export does.
  void* Find(void* module, const char* name) override {
    EXPECT_EQ(module, this);
    if (g_module->missing_exports.count(name)) return nullptr;
    if (!std::strcmp(name, kStartVeyraName)) return reinterpret_cast<void*>(&FakeStart);
    if (!std::strcmp(name, kGetUAName)) return reinterpret_cast<void*>(&FakeGetUA);
    if (!std::strcmp(name, kFreeUABuffName)) return reinterpret_cast<void*>(&FakeFree);
    if (!std::strcmp(name, kStopVeyraName)) return reinterpret_cast<void*>(&FakeStop);
    return nullptr;
  }
  void Free(void*) override { g_module->calls.push_back("unload"); }
};

int g_adapter_reads = 0;
// Counts calls so that tests can tell whether Update read the adapter again.
std::optional<AdapterAddress> TestAdapter() {
  ++g_adapter_reads;
  return AdapterAddress{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
}
std::optional<AdapterAddress> NoAdapter() { return std::nullopt; }

class SecurityDataTest : public ::testing::Test {
 protected:
  // Points the fake exports at this test's state and zeroes the read counter, because both are
  // globals.
  SecurityDataTest() {
    g_module = &module_;
    g_adapter_reads = 0;
  }
  ~SecurityDataTest() override { g_module = nullptr; }

  FakeModuleState module_;
  FakeLoader loader_;
};

TEST(AdapterIdentifierTextTest, SixBytesMakeATwentyTwoCharacterText) {
  // The six bytes appear as uppercase hex: the first two at positions 7 to 10, the last four from
  // 14 on; no address gives an empty text.
  std::string text = AdapterIdentifierText(AdapterAddress{0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0xFE});
  EXPECT_EQ(text.size(), 22u);
  EXPECT_EQ(text.substr(7, 4), "001A");
  EXPECT_EQ(text.substr(14), "2B3C4DFE");
  EXPECT_EQ(AdapterIdentifierText(std::nullopt), "");
}

TEST_F(SecurityDataTest, ValuesAreDigestsOfTheAdapterAndTheInput) {
  // Worked values: the adapter digest is the MD5 of the identifier text, and the machine id is
  // "DS" + MD5(input + digest), here MD5("user-1" + digest). The fields put "MA" before the digest
  // and "UA" before the fetched data, here "blob".
  SecurityData data(loader_, base::FilePath(L"veyra-module"), &TestAdapter);
  EXPECT_EQ(data.GetMachineId(), "") << "nothing before the first Update";
  const DeviceEvidence returned = data.Update("user-1");

  const std::string digest = base::MD5String(AdapterIdentifierText(TestAdapter()));
  EXPECT_EQ(data.GetAdapterDigest(), digest);
  EXPECT_EQ(data.GetMachineId(), "DS" + base::MD5String("user-1" + digest));
  EXPECT_EQ(data.GetUaData(), "blob");
  EXPECT_EQ(data.GetFields(), (std::map<std::string, std::string>{
                                  {"machineid", data.GetMachineId()},
                                  {"mac", "MA" + digest},
                                  {"veyradata", "UAblob"}}));
  // Update returns a copy equal to what the getters show afterwards.
  EXPECT_EQ(returned.machine_id, data.GetMachineId());
  EXPECT_EQ(returned.fields, data.GetFields());
}

// Two service objects log in at once on threads of their own: each gets the
// values of its own user, never a mix with the other's.
TEST_F(SecurityDataTest, TwoLoginsAtOnceEachGetTheirOwnValues) {
  SecurityData data(loader_, base::FilePath(L"veyra-module"), &TestAdapter);
  const std::string digest = base::MD5String(AdapterIdentifierText(TestAdapter()));
  std::atomic<int> mixed{0};
  auto login = [&](const std::string& user) {
    const std::string expected = "DS" + base::MD5String(user + digest);
    for (int i = 0; i < 2000; ++i) {
      // Each thread checks the copy Update returns rather than the getters, which the other thread
      // may change between calls; 2000 rounds per thread give the two many chances to overlap.
      const DeviceEvidence evidence = data.Update(user);
      if (evidence.machine_id != expected || evidence.fields.at("machineid") != expected) ++mixed;
    }
  };
  std::thread first(login, "user-1");
  std::thread second(login, "user-2");
  first.join();
  second.join();
  EXPECT_EQ(mixed.load(), 0);
}

TEST_F(SecurityDataTest, AnUnknownModuleFolderLoadsNothing) {
  {
    // An empty module path skips loading entirely, and the data field is just its prefix.
    SecurityData data(loader_, base::FilePath(), &TestAdapter);
    EXPECT_EQ(data.Update("user-1").fields.at("veyradata"), "UA");
  }
  // gtest builds the message only on failure, when calls is not empty, so front() is reached only
  // then.
  EXPECT_TRUE(module_.calls.empty()) << module_.calls.front();
}

TEST_F(SecurityDataTest, SameInputIsComputedOnceAndAnotherInputAgain) {
  SecurityData data(loader_, base::FilePath(L"veyra-module"), &TestAdapter);
  data.Update("user-1");
  const std::string first_id = data.GetMachineId();
  const std::string first_mac = data.GetFields()["mac"];
  // The same input again reads neither the adapter nor the module.
  data.Update("user-1");
  EXPECT_EQ(g_adapter_reads, 1);
  EXPECT_EQ(std::count(module_.calls.begin(), module_.calls.end(), "getua"), 1);

  // A new input computes everything again; mac stays the same because the adapter is the same.
  data.Update("user-2");
  EXPECT_EQ(g_adapter_reads, 2);
  EXPECT_EQ(std::count(module_.calls.begin(), module_.calls.end(), "getua"), 2);
  EXPECT_NE(data.GetMachineId(), first_id);
  EXPECT_EQ(data.GetFields()["mac"], first_mac);
}

TEST_F(SecurityDataTest, EmptyInputIsComputedOnTheFirstUpdate) {
  SecurityData data(loader_, base::FilePath(L"veyra-module"), &TestAdapter);
  // The cache must not count its starting state as having seen the empty input, or this first
  // Update would compute nothing.
  data.Update("");
  EXPECT_EQ(g_adapter_reads, 1);
  EXPECT_FALSE(data.GetMachineId().empty());
}

TEST_F(SecurityDataTest, UnreadableAdapterStillGivesStableValues) {
  SecurityData data(loader_, base::FilePath(L"veyra-module"), &NoAdapter);
  data.Update("user-1");
  // With no address the identifier text is empty, so every value builds on the MD5 of the empty
  // string.
  const std::string empty_digest = base::MD5String("");
  EXPECT_EQ(data.GetAdapterDigest(), empty_digest);
  EXPECT_EQ(data.GetFields()["mac"], "MA" + empty_digest);
  EXPECT_EQ(data.GetMachineId(), "DS" + base::MD5String("user-1" + empty_digest));
}

TEST_F(SecurityDataTest, ModuleLifecycleByWhatTheModuleOffers) {
  struct Case {
    const char* name;
    bool loads;
    int32_t start_result;
    const char* missing_export;
    std::vector<std::string> calls;  // after load, through Update and destruction
  };
  // Expected calls after the load. A failed start is followed by an unload with no stop. A missing
  // GetUA or FreeUABuff leaves the data unfetched but still stops the started module. A missing
  // StopVeyra still fetches and frees but skips the stop.
  const Case cases[] = {
      {"ready", true, 1, "", {"start", "getua", "free buffer", "stop", "unload"}},
      {"absent", false, 1, "", {}},
      {"start fails", true, 0, "", {"start", "unload"}},
      {"no start", true, 1, kStartVeyraName, {"unload"}},
      // Started but not ready: the module's own threads run until it is stopped.
      {"no GetUA", true, 1, kGetUAName, {"start", "stop", "unload"}},
      {"no FreeUABuff", true, 1, kFreeUABuffName, {"start", "stop", "unload"}},
      {"no StopVeyra", true, 1, kStopVeyraName, {"start", "getua", "free buffer", "unload"}},
  };
  for (const Case& c : cases) {
    module_ = FakeModuleState();
    module_.loads = c.loads;
    module_.start_result = c.start_result;
    // An empty name means no export is removed.
    if (c.missing_export[0]) module_.missing_exports.insert(c.missing_export);
    std::string ua;
    {
      // The object lives only in this block, so the stop and unload made when it is destroyed are
      // already logged when the checks below run.
      SecurityData data(loader_, base::FilePath(L"veyra-module"), &TestAdapter);
      data.Update("user-1");
      ua = data.GetFields()["veyradata"];
    }
    // Load is recorded first in every case, including the one where it fails, and is removed so
    // that the tables start after it.
    ASSERT_FALSE(module_.calls.empty()) << c.name;
    EXPECT_EQ(module_.calls.front(), "load veyra-module") << c.name;
    module_.calls.erase(module_.calls.begin());
    EXPECT_EQ(module_.calls, c.calls) << c.name;
    bool fetched = std::count(c.calls.begin(), c.calls.end(), "getua") > 0;
    // The data field holds the module's buffer only when GetUA ran.
    EXPECT_EQ(ua, fetched ? "UAblob" : "UA") << c.name;
  }
}

TEST_F(SecurityDataTest, ModuleAnswersThatCarryNoData) {
  struct Case {
    const char* name;
    int32_t result;
    const char* buffer;
    int32_t length;
    const char* ua_after;  // after a first Update that fetched "blob"
    bool frees;
  };
  // A failed answer keeps the earlier data and frees nothing. A null buffer clears the data and
  // gives nothing back. A non-null buffer whose length is zero or below also clears the data but
  // is still freed.
  const Case cases[] = {
      {"no answer keeps the previous data", 0, "other", 5, "blob", false},
      {"null buffer", 1, nullptr, 0, "", false},
      {"null buffer with a length", 1, nullptr, 9, "", false},
      {"negative length", 1, "other", -3, "", true},
      {"empty buffer", 1, "other", 0, "", true},
  };
  for (const Case& c : cases) {
    module_ = FakeModuleState();
    SecurityData data(loader_, base::FilePath(L"veyra-module"), &TestAdapter);
    // This first Update fetches "blob"; the second uses another input, so the module is asked
    // again.
    data.Update("user-1");
    module_.get_ua_result = c.result;
    module_.ua_buffer = c.buffer;
    module_.ua_length = c.length;
    // Clearing the log makes the free count below cover only the second Update.
    module_.calls.clear();
    data.Update("user-2");
    EXPECT_EQ(data.GetUaData(), c.ua_after) << c.name;
    EXPECT_EQ(data.GetFields()["veyradata"], std::string("UA") + c.ua_after) << c.name;
    EXPECT_EQ(std::count(module_.calls.begin(), module_.calls.end(), "free buffer"), c.frees ? 1 : 0)
        << c.name;
  }
}

}  // namespace
