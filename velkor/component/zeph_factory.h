// The library's class factory: class ids to runtime descriptors.
#pragma once

#include <map>
#include <string>

#include "base/lock.h"
#include "zeph/zeph_com.h"

namespace zeph {

class CZephCOMFactory final : public IZephCOMFactory {
 public:
  // Ordered by byte-wise comparison of the class ids.
  using ClassMap = std::map<std::string, CZephCOMObjectRuntimeBase*>;

  CZephCOMFactory(std::string name, std::string description);

  std::string GetName() override { return name_; }
  std::string GetDescription() override { return description_; }
  IZephCOMEnum* CreateEnum() override;
  int32_t CreateInstance(const std::string& clsid, const std::string& iid, void** out) override;
  int32_t Register(const std::string& clsid, CZephCOMObjectRuntimeBase* runtime) override;

 private:
  const std::string name_;
  const std::string description_;
  // The host may register while a login thread creates through the registry.
  base::Lock lock_;
  ClassMap classes_;  // Guarded by lock_
};

}  // namespace zeph
