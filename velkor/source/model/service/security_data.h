// Device evidence for login requests: a machine id from the first adapter's
// address and the user id, a digest of the adapter address, and the opaque
// blob of the security-data module, which this object loads and unloads.
//
//   const DeviceEvidence device = SecurityData::Get().Update(base::WideToUTF8(uid));
//   for (const auto& [key, value] : device.fields) request.Set(key, value);
#pragma once

#include <map>
#include <optional>
#include <string>

#include "base/file_path.h"
#include "base/lock.h"
#include "service/adapter_address.h"
#include "service/security_module_loader.h"
#include "service/veyra_exports.h"

// The values computed for one input.
struct DeviceEvidence {
  std::string machine_id;
  std::string adapter_digest;
  std::string ua_data;
  // "machineid", "mac" and "veyradata" for the login request.
  std::map<std::string, std::string> fields;
};

// Safe from any thread: every service object has a login thread of its own and
// all of them share the process-wide instance, so computing and reading happen
// under one lock, and Update hands back the values of its own input even when
// another login updates for another input right after.
class SecurityData {
 public:
  using AdapterReader = std::optional<AdapterAddress> (*)();

  // The process-wide instance, created on first use and destroyed (stopping
  // and unloading the module) by the base library's at-exit processing.
  static SecurityData& Get();

  // Loads the module from the base library's module folder.
  SecurityData();
  // Loads `module_path` through `loader` and reads the adapter through `reader`.
  SecurityData(SecurityModuleLoader& loader, const base::FilePath& module_path,
               AdapterReader reader);
  ~SecurityData();
  SecurityData(const SecurityData&) = delete;
  SecurityData& operator=(const SecurityData&) = delete;

  // Recomputes every value for `input` (the UTF-8 user id), unless the last
  // computation was for the same input, and returns them.
  DeviceEvidence Update(const std::string& input);

  // As last computed, by whichever login; empty before the first Update.
  std::string GetMachineId() const;
  std::string GetAdapterDigest() const;
  std::string GetUaData() const;
  std::map<std::string, std::string> GetFields() const;

 private:
  void LoadModule(const base::FilePath& path);
  void FetchUaData();  // Needs lock_

  SecurityModuleLoader& loader_;
  const AdapterReader read_adapter_;
  void* module_ = nullptr;
  GetUAFunc get_ua_ = nullptr;
  FreeUABuffFunc free_ua_ = nullptr;
  // The module is started apart from ready: a started module is stopped before
  // it is unloaded even when an export it needs is missing.
  bool started_ = false;
  bool ready_ = false;
  mutable base::Lock lock_;
  bool computed_ = false;       // Guarded by lock_
  std::string last_input_;      // Guarded by lock_
  DeviceEvidence evidence_;     // Guarded by lock_
};

// The 22-character text that the adapter digest is taken over; empty when
// there is no address.
std::string AdapterIdentifierText(const std::optional<AdapterAddress>& address);
