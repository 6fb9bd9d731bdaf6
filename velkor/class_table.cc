/*
 * Registers the library's four service classes with a factory, each under the class ID its runtime
 * singleton reports. It then installs a provider that creates objects through the library's own
 * factory, not the one passed in.
 */
#include "velkor/class_table.h"

#include "service/sdk_service.h"
#include "service/sso_service.h"
#include "service/time_service.h"
#include "unifiedauth/unified_auth_service.h"
#include "velkor/component/zeph_object.h"

namespace velkor {
namespace {

template <typename T>
void Register(zeph::IZephCOMFactory* factory) {
  zeph::CZephCOMObjectRuntimeBase* runtime = zeph::CZephCOMObjectRuntime<T>::Instance();
  factory->Register(runtime->GetClassId(), runtime);
}

// The registry asks the library's own factory for the base interface.
int32_t CreateFromFactory(const std::string& clsid, zeph::IZephCOMRefCounted** out) {
  void* object = nullptr;
  int32_t status = GetZephCOMFactory()->CreateInstance(clsid, zeph::kBaseInterfaceId, &object);
  // `out` is written only on success, so it keeps its old value on failure.
  if (status == zeph::ZEPH_S_OK) *out = static_cast<zeph::IZephCOMRefCounted*>(object);
  return status;
}

}  // namespace

void RegisterClasses(zeph::IZephCOMFactory* factory) {
  // A null factory registers nothing, not even the provider.
  if (!factory) return;
  Register<CSDKService>(factory);
  Register<CSSOService>(factory);
  Register<CTimeService>(factory);
  Register<CUnifiedAuthService>(factory);
  zeph::RegisterClassProvider(&CreateFromFactory);
}

}  // namespace velkor
