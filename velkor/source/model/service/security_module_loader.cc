/*
 * Binds SecurityModuleLoader to the base library's native-library calls and names the module file
 * for the platform from the base name "veyra".
 */
#include "service/security_module_loader.h"

#include "base/native_library.h"

namespace {

class NativeLibraryLoader : public SecurityModuleLoader {
 public:
  void* Load(const base::FilePath& path) override {
    return base::LoadNativeLibrary(path, nullptr);
  }
  void* Find(void* module, const char* name) override {
    return base::GetFunctionPointerFromNativeLibrary(module, name);
  }
  void Free(void* module) override { base::UnloadNativeLibrary(module); }
};

}  // namespace

SecurityModuleLoader& SystemSecurityModuleLoader() {
  // A function-local static, built on first call and kept until exit.
  static NativeLibraryLoader loader;
  return loader;
}

base::FilePath::StringType SecurityModuleFileName() {
  return base::GetNativeLibraryName(L"veyra");
}
