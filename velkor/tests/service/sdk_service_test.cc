/*
 * Exercises the SDK service object the way a host drives it: Init with a delegate or with null,
 * then Uninit with an optional done closure. It also checks the process-wide objects those calls
 * touch, which are the delegate holder, the notification gate in the task pool group, the UI
 * message loop and logging. Each test builds its own at-exit manager before it creates the
 * service, so singletons created during the test are torn down with it. The last test checks the
 * holder alone, blocking a delegate call on another thread while the delegate is swapped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <string>
#include <thread>

#include "base/at_exit.h"
#include "base/file_util.h"
#include "base/logging.h"
#include "base/path_service.h"
#include "base/tests/temp_dir.h"
#include "base/ui_message_loop.h"
#include "service/sdk_config.h"
#include "service/sdk_delegate_holder.h"
#include "service/sdk_service.h"
#include "service/sdk_task_pool_group.h"
#include "velkor/component/zeph_object.h"
#include "velkor/tests/service/fake_delegate.h"

namespace {

std::string ReadLog(const base::FilePath& file) {
  // Flushes first so that lines still buffered by logging are in the file before it is read.
  logging::FlushLogging();
  std::string text;
  base::ReadFileToString(file, &text);
  return text;
}

// A new object with one reference, made the way the factory makes it.
uauth::ISDKService* NewSdkService() {
  void* out = nullptr;
  zeph::CZephCOMObjectRuntime<CSDKService>::Instance()->CreateInstance(uauth::kSDKServiceInterfaceId,
                                                                        &out);
  return static_cast<uauth::ISDKService*>(out);
}

// Every test starts from fresh process-wide objects (its own at-exit manager)
// and a fresh SDK service, logging into its own folder.
class SdkServiceTest : public ::testing::Test {
 protected:
  // The fake delegate reports the temp folder as its data folder, which is where Init puts log.log
  // (see LogFile).
  SdkServiceTest() { delegate_.data_dir = data_dir_.path(); }
  // Members are destroyed after this body in reverse order, so at_exit_ runs before delegate_ and
  // data_dir_ go. Any delegate reference held by a singleton is therefore given back while the
  // fake still exists. The loop is drained first so that done closures queued by Uninit run before
  // the service is released.
  ~SdkServiceTest() override {
    base::RunUIMessageLoopUntilIdle();
    sdk_->Release();
    logging::ShutdownLogging();
  }

  base::FilePath LogFile() const { return data_dir_.path().Append(L"log.log"); }

  TempDir data_dir_;
  FakeDelegate delegate_;
  base::AtExitManager at_exit_;
  // Initialized after at_exit_ because it is declared later, so anything CreateInstance makes
  // process-wide registers with this test's manager.
  uauth::ISDKService* sdk_ = NewSdkService();
};

TEST_F(SdkServiceTest, InitKeepsTheDelegateLogsToItsDataDirAndOpensTheGate) {
  // Init returns 0, takes one reference on the delegate, publishes it through the holder, opens
  // the user-notification gate and sets up a UI message loop on the calling thread.
  EXPECT_EQ(sdk_->Init(&delegate_), 0);
  EXPECT_EQ(delegate_.references(), 1);
  EXPECT_EQ(SdkDelegateHolder::Get().delegate(), &delegate_);
  EXPECT_EQ(SdkDelegateHolder::Get().GetAppName(), L"Host App");
  EXPECT_TRUE(CSDKServiceTaskPoolGroup::GetInstance()->IsEnabled());
  ASSERT_NE(base::GetUIMessageLoop(), nullptr);
  EXPECT_TRUE(base::GetUIMessageLoop()->RunsTasksOnCurrentThread());

  EXPECT_EQ(sdk_->Uninit(base::Closure()), 0);
  // Uninit writes an information line, and it must reach the log file in the delegate's data
  // folder.
  EXPECT_NE(ReadLog(LogFile()).find("CIMChatMediaService CSDKService::Uninit, 42, "),
            std::string::npos);
}

TEST_F(SdkServiceTest, LogSettingsComeFromTheModuleFolder) {
  base::FilePath module_dir;
  base::PathService::Get(base::DIR_MODULE, &module_dir);
  TempDir settings_dir;
  const std::string settings = "level=2\n";
  file_util::WriteFile(settings_dir.path().Append(L"log.setting"), settings.data(),
                       static_cast<int>(settings.size()));
  // The module folder is overridden only around Init and restored at once. This shows the settings
  // file is read during Init and keeps later tests on the real folder.
  base::PathService::Override(base::DIR_MODULE, settings_dir.path());
  sdk_->Init(&delegate_);
  base::PathService::Override(base::DIR_MODULE, module_dir);

  sdk_->Uninit(base::Closure());
  // level=2 in log.setting gives a minimum level of LOG_ERROR, so Uninit's information line is
  // filtered out.
  EXPECT_EQ(logging::GetMinLogLevel(), logging::LOG_ERROR);
  EXPECT_EQ(ReadLog(LogFile()).find("CSDKService::Uninit"), std::string::npos)
      << "information lines are below the configured level";
}

TEST_F(SdkServiceTest, NullDelegateLogsToTheCurrentDirectoryAndGivesDefaults) {
  const std::filesystem::path previous = std::filesystem::current_path();
  // With no delegate there is no data folder, so log.log goes to the working directory; moving
  // that into the temp folder keeps the file inside it.
  std::filesystem::current_path(data_dir_.path().AsPath());
  EXPECT_EQ(sdk_->Init(nullptr), 0);
  sdk_->Uninit(base::Closure());
  std::string log = ReadLog(base::FilePath(L"log.log"));
  // Logging is ended while the working directory still points at the temp folder, before the
  // previous one is restored.
  logging::ShutdownLogging();
  std::filesystem::current_path(previous);

  EXPECT_NE(log.find("CSDKService::Uninit, 42, "), std::string::npos);
  // Holder defaults without a delegate: empty texts, no data folder, environment 2 and proxy type
  // 0.
  const SdkDelegateHolder& holder = SdkDelegateHolder::Get();
  EXPECT_EQ(holder.GetAppName(), L"");
  EXPECT_EQ(holder.GetAppVersion(), L"");
  EXPECT_EQ(holder.GetUmid(), L"");
  EXPECT_TRUE(holder.GetDataDir().empty());
  EXPECT_EQ(holder.GetEnvironment(), 2);
  EXPECT_EQ(holder.GetProxy().type, 0);
  EXPECT_FALSE(SdkConfig::Get().GetValue(SdkConfig::kNexaAllot).empty())
      << "environment 2 uses the address service";
}

TEST_F(SdkServiceTest, SecondInitReplacesAndReleasesTheFirstDelegateOnce) {
  FakeDelegate second;
  second.app_name = L"Second";
  second.data_dir = data_dir_.path();
  {
    base::AtExitManager scoped;  // the holder made inside goes with it
      sdk_->Init(&delegate_);
    // A second Init with another delegate releases the first and takes the second; a third Init
    // below with the same delegate must not add a reference.
    sdk_->Init(&second);
    // Every question holds a reference of its own for its length, so releases
    // are counted by the balance: one more release would go below zero.
    EXPECT_EQ(delegate_.references(), 0);
    EXPECT_EQ(second.references(), 1);
    EXPECT_EQ(SdkDelegateHolder::Get().GetAppName(), L"Second");
    sdk_->Init(&second);
    EXPECT_EQ(second.references(), 1) << "the same delegate again is held once";
  }
  EXPECT_EQ(second.references(), 0) << "at-exit processing releases the last delegate";
  EXPECT_EQ(delegate_.references(), 0) << "the first one was released once only";
}

TEST_F(SdkServiceTest, UninitDropsAQueuedUserNotificationAndThenRunsDone) {
  // Uninit closes the gate, so the queued user notification is dropped when the loop runs, while
  // the done closure still runs there; nothing runs inside Uninit itself.
  sdk_->Init(&delegate_);
  std::string events;
  CSDKServiceTaskPoolGroup::GetInstance()->PostUserNotify([&] { events += "notify "; });
  sdk_->Uninit([&] { events += "done"; });
  EXPECT_EQ(events, "") << "nothing runs before the UI loop does";
  base::RunUIMessageLoopUntilIdle();
  EXPECT_EQ(events, "done");
  EXPECT_EQ(delegate_.references(), 1) << "Uninit keeps the delegate";
}

TEST_F(SdkServiceTest, UninitWithoutInitStillRunsDone) {
  // Init sets up the loop in the other tests; here there is no Init, so the test sets it up itself
  // before Uninit posts the done closure.
  base::InitUIMessageLoop();
  bool done = false;
  EXPECT_EQ(sdk_->Uninit([&] { done = true; }), 0);
  base::RunUIMessageLoopUntilIdle();
  EXPECT_TRUE(done);
}

TEST_F(SdkServiceTest, NotificationQueuedWhileClosedIsDeliveredAfterANewInit) {
  // The gate is read when a task runs, not when it is posted: a notification queued after Uninit
  // runs because the second Init reopens the gate before the loop drains.
  sdk_->Init(&delegate_);
  sdk_->Uninit(base::Closure());
  bool delivered = false;
  CSDKServiceTaskPoolGroup::GetInstance()->PostUserNotify([&] { delivered = true; });
  sdk_->Init(&delegate_);
  base::RunUIMessageLoopUntilIdle();
  EXPECT_TRUE(delivered);
}

TEST_F(SdkServiceTest, ObjectsShareOneState) {
  // Every service object shares the gate and the holder: Uninit on a second object closes the gate
  // that Init on the first opened, and releasing the second to zero leaves the delegate in the
  // holder.
  uauth::ISDKService* other = NewSdkService();
  sdk_->Init(&delegate_);
  other->Uninit(base::Closure());
  EXPECT_FALSE(CSDKServiceTaskPoolGroup::GetInstance()->IsEnabled());
  EXPECT_EQ(other->Release(), 0);
  EXPECT_EQ(SdkDelegateHolder::Get().delegate(), &delegate_);
}

// A delegate that is asked on the login thread while the host replaces it on
// its own: the question must keep the old delegate alive until it returns.
class BlockingDelegate : public FakeDelegate {
 public:
  // Signals that the call has started, then blocks until the test lets it go on, and records the
  // reference count while still inside the call.
  std::wstring GetUmid() override {
    entered.set_value();
    proceed.get_future().wait();
    references_in_call = references();
    return L"umid-old";
  }
  std::promise<void> entered;
  std::promise<void> proceed;
  int references_in_call = -1;
};

TEST(SdkDelegateHolderTest, AQuestionHoldsTheDelegateWhileANewOneReplacesIt) {
  base::AtExitManager at_exit;
  BlockingDelegate old_delegate;
  FakeDelegate new_delegate;
  SdkDelegateHolder& holder = SdkDelegateHolder::Get();
  holder.Set(&old_delegate);
  std::future<void> entered = old_delegate.entered.get_future();
  std::wstring answer;
  // Runs the question on its own thread, where it blocks inside the old delegate.
  std::thread login_thread([&] { answer = holder.GetUmid(); });
  entered.wait();
  // Replaces the delegate while the question is in flight. The holder drops its own reference, so
  // inside the call only the question's reference is left, and references_in_call reads 1.
  holder.Set(&new_delegate);
  old_delegate.proceed.set_value();
  login_thread.join();
  EXPECT_EQ(answer, L"umid-old");
  EXPECT_EQ(old_delegate.references_in_call, 1) << "the question's own reference";
  EXPECT_EQ(old_delegate.references(), 0) << "given back when the question returned";
  // Later questions go to the new delegate.
  EXPECT_EQ(holder.GetUmid(), L"umid-1");
  // Lets go of the new delegate before the locals end; at_exit is declared first and so is
  // destroyed last, after both delegates.
  holder.Set(nullptr);
}

}  // namespace
