// The shortest correct host: loads the library, signs one user in with a password,
// prints the record that answers and shuts down in the right order.
//
//   minimal_host alice alice-secret [data-dir]
//
// Exit code 0 when the login succeeded, 1 when it did not, 2 when the library is missing.
#include <cstdio>
#include <string>
#include <utility>

#include "base/at_exit.h"
#include "base/native_library.h"
#include "base/path_service.h"
#include "base/ref_counted.h"
#include "base/strings.h"
#include "base/ui_message_loop.h"
#include "uauth/sdk_service.h"
#include "uauth/unified_auth_service.h"
#include "zeph/zeph_com.h"

namespace {

// What the library asks of the host. It may ask on its own threads at any time
// between Init and the end of the at-exit manager, so the answers are fixed here.
class HostDelegate final : public base::RefPtrCounted<uauth::ISDKDelegate> {
 public:
  explicit HostDelegate(std::wstring dataDir) : dataDir_(std::move(dataDir)) {}
  std::wstring GetAppName() override { return L"minimal_host"; }
  std::wstring GetAppVersion() override { return L"1.0"; }
  base::FilePath GetDataDir() override { return base::FilePath(dataDir_); }
  std::wstring GetUmid() override { return L"minimal-host-device"; }
  int32_t GetEnvironment() override { return 0; }  // the test endpoints
  void GetProxy(int32_t* type, std::wstring*, std::wstring*, std::wstring*, std::wstring*,
                std::wstring*) override {
    *type = 0;  // no proxy
  }

 private:
  const std::wstring dataDir_;
};

template <typename Interface>
Interface* Create(zeph::IZephCOMFactory* factory, const char* classId, const char* interfaceId) {
  void* object = nullptr;
  if (factory->CreateInstance(classId, interfaceId, &object) != zeph::ZEPH_S_OK) return nullptr;
  return static_cast<Interface*>(object);
}

void Print(const std::string& record, const std::wstring& text) {
  std::printf("[%s] %s\n", record.c_str(), base::WideToUTF8(text).c_str());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: minimal_host UID PASSWORD [DATA_DIR]\n");
    return 2;
  }
  // 1. The at-exit manager comes first and goes last: its end releases the library's
  //    process-wide objects (the delegate among them), which run code of the library.
  base::AtExitManager atExit;

  // 2. Load the library from this program's folder. It is never unloaded: its threads
  //    run until the process ends.
  base::FilePath folder;
  base::PathService::Get(base::DIR_EXE, &folder);
  std::string error;
  base::NativeLibrary library =
      base::LoadNativeLibrary(folder.Append(base::GetNativeLibraryName(L"velkor")), &error);
  using GetFactory = zeph::IZephCOMFactory* (*)();
  auto getFactory = library ? reinterpret_cast<GetFactory>(
                                  base::GetFunctionPointerFromNativeLibrary(library, "GetZephCOMFactory"))
                            : nullptr;
  zeph::IZephCOMFactory* factory = getFactory ? getFactory() : nullptr;
  auto* sdk = factory ? Create<uauth::ISDKService>(factory, uauth::kSDKServiceClassId,
                                                   uauth::kSDKServiceInterfaceId)
                      : nullptr;
  auto* auth = factory ? Create<uauth::IUnifiedAuthService>(factory, uauth::kUnifiedAuthServiceClassId,
                                                            uauth::kUnifiedAuthServiceInterfaceId)
                       : nullptr;
  if (!sdk || !auth) {
    std::fprintf(stderr, "minimal_host: cannot load velkor: %s\n", error.c_str());
    return 2;
  }

  // 3. Init on the thread that will run the UI loop: every record is delivered there.
  scoped_refptr<HostDelegate> delegate(new HostDelegate(argc > 3 ? base::UTF8ToWide(argv[3])
                                                                 : L"minimal-host-data"));
  sdk->Init(delegate.get());

  // 4. Subscribe before DoAuth. This host answers no prompt, so a check code or a second
  //    factor ends it like a refusal.
  bool loggedIn = false;
  auth->authOk.Add(base::Callback<void(uauth::ModelAuthOkParam)>([&](uauth::ModelAuthOkParam ok) {
    Print("ModelAuthOkParam", L"userId=" + ok.userId);
    loggedIn = true;
    base::QuitUIMessageLoop();
  }));
  auth->authFail.Add(base::Callback<void(uauth::ModelAuthFailParam)>([](uauth::ModelAuthFailParam fail) {
    Print("ModelAuthFailParam", L"code=" + std::to_wstring(fail.code) + L" message=" + fail.message);
    base::QuitUIMessageLoop();
  }));
  auth->needCheckCode.Add(base::Callback<void(uauth::ModelNeedCheckCodeParam)>(
      [](uauth::ModelNeedCheckCodeParam need) {
        Print("ModelNeedCheckCodeParam", L"checkCodeUrl=" + need.checkCodeUrl);
        base::QuitUIMessageLoop();
      }));
  auth->need2ndAuth.Add(base::Callback<void(uauth::ModelNeed2ndAuthParam)>(
      [](uauth::ModelNeed2ndAuthParam need) {
        Print("ModelNeed2ndAuthParam", L"verifyHint=" + need.verifyHint);
        base::QuitUIMessageLoop();
      }));

  // 5. Sign in and run the UI loop until a record ends it.
  auth->Initialize(/*keepConnection=*/false, /*keepForToken=*/false);
  auth->DoAuth(base::UTF8ToWide(argv[1]), base::UTF8ToWide(argv[2]), uauth::LoginType{0}, L"");
  base::RunUIMessageLoop();

  // 6. Shut down in reverse: UnInit stops the channel and returns once the service's
  //    thread has done so. Uninit closes the notification gate and answers on the UI
  //    loop once what was queued is dropped.
  auth->UnInit();
  auth->Release();
  sdk->Uninit(base::Closure([] { base::QuitUIMessageLoop(); }));
  base::RunUIMessageLoop();
  sdk->Release();
  return loggedIn ? 0 : 1;
  // 7. The at-exit manager ends here, while the library is still loaded.
}
