#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <vector>

#include "service/sso_service.h"
#include "service/time_service.h"
#include "uauth/sso_service.h"
#include "uauth/time_service.h"
#include "velkor/class_table.h"
#include "velkor/component/zeph_factory.h"
#include "velkor/tests/component/known_classes.h"

namespace {

using zeph::CZephCOMFactory;

class FactoryTest : public ::testing::Test {
 protected:
  FactoryTest() : factory_("velkor", "velkor") { velkor::RegisterClasses(&factory_); }
  CZephCOMFactory factory_;
};

TEST_F(FactoryTest, UnknownOrMisspelledClassIdsAreNotFoundAndLeaveOutAlone) {
  void* sentinel = reinterpret_cast<void*>(0x1234);
  for (const char* clsid : {"{d99f2615-694a-4202-bc20-199cb6e5a3fa}",
                            "D99F2615-694A-4202-BC20-199CB6E5A3FA", "", "{D99F2615}"}) {
    void* out = sentinel;
    EXPECT_EQ(factory_.CreateInstance(clsid, uauth::kTimeServiceInterfaceId, &out),
              zeph::ZEPH_E_CLASS_NOT_FOUND) << clsid;
    EXPECT_EQ(out, sentinel);
  }
  EXPECT_LT(zeph::ZEPH_E_CLASS_NOT_FOUND, 0);
}

TEST_F(FactoryTest, BaseInterfaceIdYieldsTheClassInterfaceWithCountOne) {
  void* out = nullptr;
  ASSERT_EQ(factory_.CreateInstance(uauth::kTimeServiceClassId, zeph::kBaseInterfaceId, &out), 0);
  auto* time = static_cast<uauth::ITimeService*>(out);
  time->SetServerTime(77);
  EXPECT_EQ(time->GetServerTime(false) / 10, 7);
  EXPECT_EQ(time->AddRef(), 2);
  EXPECT_EQ(time->Release(), 1);
  EXPECT_EQ(time->Release(), 0) << "the last release destroys the object";
}

TEST_F(FactoryTest, ForeignInterfaceIdFailsAndLeavesNoObject) {
  void* sentinel = reinterpret_cast<void*>(0x5678);
  void* out = sentinel;
  // The interface id of the SDK service, which the time service does not offer.
  EXPECT_EQ(factory_.CreateInstance(uauth::kTimeServiceClassId,
                                    "{89247078-F152-4D4F-A9EF-CF0C792ED1AE}", &out),
            zeph::ZEPH_E_NO_INTERFACE);
  EXPECT_EQ(out, sentinel);
}

TEST_F(FactoryTest, QueryInterfaceAddsAReferenceToTheSameObject) {
  void* out = nullptr;
  ASSERT_EQ(factory_.CreateInstance(uauth::kTimeServiceClassId, uauth::kTimeServiceInterfaceId, &out), 0);
  auto* time = static_cast<uauth::ITimeService*>(out);
  void* again = nullptr;
  EXPECT_EQ(time->QueryInterface(zeph::kBaseInterfaceId, &again), 0);
  EXPECT_EQ(again, out);
  EXPECT_EQ(time->Release(), 1);
  EXPECT_EQ(time->Release(), 0);
}

// The names of the classes an enumerator yields, in its order.
std::vector<std::string> Enumerate(zeph::IZephCOMFactory& factory) {
  std::vector<std::string> names;
  zeph::IZephCOMEnum* enumerator = factory.CreateEnum();
  while (enumerator->Next()) names.push_back(enumerator->Current()->GetName());
  EXPECT_EQ(enumerator->Release(), 0);
  return names;
}

// Byte order of the class ids.
const std::vector<std::string> kClassIdOrder = {"UnifiedAuthService", "IMTimeService", "SDKService",
                                                "SSOService"};

TEST_F(FactoryTest, EnumerationWalksASnapshotInClassIdOrder) {
  zeph::IZephCOMEnum* enumerator = factory_.CreateEnum();
  EXPECT_EQ(enumerator->Current(), nullptr) << "before the first Next";
  std::vector<std::string> names;
  while (enumerator->Next()) {
    ASSERT_NE(enumerator->Current(), nullptr);
    zeph::CZephCOMObjectRuntimeBase* runtime = enumerator->Current();
    names.push_back(runtime->GetName());
    const KnownClass* known = FindKnownClass(runtime->GetClassId());
    ASSERT_NE(known, nullptr) << runtime->GetClassId();
    EXPECT_EQ(runtime->GetName(), known->name);
    EXPECT_EQ(runtime->GetDescription(), known->name);
    EXPECT_TRUE(runtime->GetDeclaredList().empty());
  }
  EXPECT_EQ(names, kClassIdOrder);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(enumerator->Next()) << "past the last, again";
    EXPECT_EQ(enumerator->Current(), nullptr);
  }

  // Later registrations do not reach an existing snapshot.
  zeph::IZephCOMEnum* before = factory_.CreateEnum();
  EXPECT_EQ(factory_.Register("{00000000-0000-0000-0000-000000000000}",
                              zeph::CZephCOMObjectRuntime<CTimeService>::Instance()),
            zeph::ZEPH_S_OK);
  std::vector<std::string> snapshot;
  while (before->Next()) snapshot.push_back(before->Current()->GetName());
  EXPECT_EQ(snapshot, kClassIdOrder);
  EXPECT_EQ(Enumerate(factory_).size(), 5u) << "a new enumerator sees the new class";
  EXPECT_EQ(before->Release(), 0);
  EXPECT_EQ(enumerator->Release(), 0);
}

// Records what RegisterClasses registers, in order.
class RecordingFactory : public zeph::IZephCOMFactory {
 public:
  std::string GetName() override { return ""; }
  std::string GetDescription() override { return ""; }
  zeph::IZephCOMEnum* CreateEnum() override { return nullptr; }
  int32_t CreateInstance(const std::string&, const std::string&, void**) override {
    return zeph::ZEPH_E_CLASS_NOT_FOUND;
  }
  int32_t Register(const std::string& clsid, zeph::CZephCOMObjectRuntimeBase* runtime) override {
    EXPECT_EQ(runtime->GetClassId(), clsid);
    names.push_back(runtime->GetName());
    return zeph::ZEPH_S_OK;
  }
  std::vector<std::string> names;
};

TEST(ClassTableTest, RegistersInTheFixedOrder) {
  RecordingFactory recording;
  velkor::RegisterClasses(&recording);
  EXPECT_EQ(recording.names,
            (std::vector<std::string>{"SDKService", "SSOService", "IMTimeService", "UnifiedAuthService"}));
  std::vector<std::string> known;
  for (const KnownClass& entry : KnownClassesInRegistrationOrder()) known.push_back(entry.name);
  EXPECT_EQ(recording.names, known);
}

TEST_F(FactoryTest, RegisterReplacesAnExistingClass) {
  // The time service's class id now makes the SSO service.
  EXPECT_EQ(factory_.Register(uauth::kTimeServiceClassId, zeph::CZephCOMObjectRuntime<CSSOService>::Instance()),
            zeph::ZEPH_S_OK);
  EXPECT_EQ(Enumerate(factory_),
            (std::vector<std::string>{"UnifiedAuthService", "SSOService", "SDKService", "SSOService"}));
  void* out = nullptr;
  EXPECT_EQ(factory_.CreateInstance(uauth::kTimeServiceClassId, uauth::kTimeServiceInterfaceId, &out),
            zeph::ZEPH_E_NO_INTERFACE);
  ASSERT_EQ(factory_.CreateInstance(uauth::kTimeServiceClassId, uauth::kSSOServiceInterfaceId, &out), 0);
  EXPECT_EQ(static_cast<uauth::ISSOService*>(out)->Release(), 0);
  EXPECT_EQ(factory_.GetName(), "velkor");
  EXPECT_EQ(factory_.GetDescription(), "velkor");
}

TEST_F(FactoryTest, NullArgumentsAreRefusedWithAStatus) {
  EXPECT_EQ(factory_.Register(uauth::kTimeServiceClassId, nullptr), zeph::ZEPH_E_FAIL);
  EXPECT_EQ(Enumerate(factory_), kClassIdOrder) << "the refused entry changed nothing";
  EXPECT_EQ(factory_.CreateInstance(uauth::kTimeServiceClassId, uauth::kTimeServiceInterfaceId, nullptr),
            zeph::ZEPH_E_FAIL);
  EXPECT_EQ(zeph::CZephCOMObjectRuntime<CTimeService>::Instance()->CreateInstance(
                uauth::kTimeServiceInterfaceId, nullptr),
            zeph::ZEPH_E_FAIL);
}

// A test class that counts its objects and can fail to be built, as a service
// fails whose thread cannot be started.
class ICounted : public zeph::IZephCOMRefCounted {
 protected:
  ~ICounted() = default;
};
constexpr char kCountedInterfaceId[] = "{6B1D8E4A-2C3F-4E5D-9A7B-0C1D2E3F4A5B}";

int g_constructed = 0;
int g_destroyed = 0;
bool g_construction_fails = false;

class CCounted : public zeph::CZephCOMRootObject<zeph::CCOMThreadSafeRefPolicy>, public ICounted {
 public:
  static constexpr char kClassId[] = "{0D1E2F3A-4B5C-4D6E-8F70-8192A3B4C5D6}";
  static constexpr char kClassName[] = "Counted";
  static const zeph::InterfaceMapEntry* GetInterfaceMap() {
    return zeph::SingleInterfaceMap<CCounted, ICounted>(kCountedInterfaceId);
  }
  CCounted() {
    if (g_construction_fails) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    ++g_constructed;
  }
  ~CCounted() override { ++g_destroyed; }
};

class CountedObjectTest : public FactoryTest {
 protected:
  CountedObjectTest() {
    g_constructed = g_destroyed = 0;
    g_construction_fails = false;
    EXPECT_EQ(factory_.Register(CCounted::kClassId, zeph::CZephCOMObjectRuntime<CCounted>::Instance()), 0);
  }
};

TEST_F(CountedObjectTest, TheLastReleaseFreesTheObject) {
  void* out = nullptr;
  ASSERT_EQ(factory_.CreateInstance(CCounted::kClassId, kCountedInterfaceId, &out), 0);
  auto* counted = static_cast<ICounted*>(out);
  EXPECT_EQ(counted->AddRef(), 2);
  EXPECT_EQ(counted->Release(), 1);
  EXPECT_EQ(g_destroyed, 0);
  EXPECT_EQ(counted->Release(), 0);
  EXPECT_EQ(g_constructed, 1);
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(CountedObjectTest, AFailedInterfaceLookupFreesTheNewObject) {
  void* sentinel = reinterpret_cast<void*>(0x9abc);
  void* out = sentinel;
  EXPECT_EQ(factory_.CreateInstance(CCounted::kClassId, uauth::kTimeServiceInterfaceId, &out),
            zeph::ZEPH_E_NO_INTERFACE);
  EXPECT_EQ(out, sentinel);
  EXPECT_EQ(g_constructed, 1);
  EXPECT_EQ(g_destroyed, 1);
}

TEST_F(CountedObjectTest, AnObjectThatCannotBeBuiltGivesAFailureStatusNotAnException) {
  g_construction_fails = true;
  void* sentinel = reinterpret_cast<void*>(0xdef0);
  void* out = sentinel;
  EXPECT_EQ(factory_.CreateInstance(CCounted::kClassId, kCountedInterfaceId, &out), zeph::ZEPH_E_FAIL);
  EXPECT_EQ(out, sentinel);
  EXPECT_EQ(g_constructed, 0);
}

}  // namespace
