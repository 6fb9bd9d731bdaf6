#include "velkor/component/zeph_factory.h"

#include <new>

#include "velkor/component/zeph_enum.h"

namespace zeph {

CZephCOMFactory::CZephCOMFactory(std::string name, std::string description)
    : name_(std::move(name)), description_(std::move(description)) {}

IZephCOMEnum* CZephCOMFactory::CreateEnum() {
  // No exception may reach the host: an allocation failure gives null.
  try {
    base::AutoLock guard(lock_);
    IZephCOMEnum* enumerator = new CZephCOMEnum(classes_);
    enumerator->AddRef();
    return enumerator;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int32_t CZephCOMFactory::CreateInstance(const std::string& clsid, const std::string& iid, void** out) {
  if (!out) return ZEPH_E_FAIL;
  CZephCOMObjectRuntimeBase* runtime = nullptr;
  {
    base::AutoLock guard(lock_);
    auto it = classes_.find(clsid);
    if (it == classes_.end()) return ZEPH_E_CLASS_NOT_FOUND;
    runtime = it->second;
  }
  // Outside the lock: a class's constructor may create through the registry.
  return runtime->CreateInstance(iid, out);
}

int32_t CZephCOMFactory::Register(const std::string& clsid, CZephCOMObjectRuntimeBase* runtime) {
  if (!runtime) return ZEPH_E_FAIL;
  base::AutoLock guard(lock_);
  classes_[clsid] = runtime;
  return ZEPH_S_OK;
}

}  // namespace zeph

// Created by the first call, during library load, and never freed.
zeph::IZephCOMFactory* GetZephCOMFactory() {
  static zeph::IZephCOMFactory* factory = new zeph::CZephCOMFactory("velkor", "velkor");
  return factory;
}
