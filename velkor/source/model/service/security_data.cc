#include "service/security_data.h"

#include "base/lazy_instance.h"
#include "base/path_service.h"
#include "base/strings.h"

namespace {

base::LazyInstance<SecurityData> g_security_data;

// The constant pieces of the identifier template: a 7-character prefix before
// the first two address bytes and a 3-character separator before the others.
constexpr char kIdentifierPrefix[] = "NBADAPT";
constexpr char kIdentifierSeparator[] = "-ID";

// Empty when the module folder is unknown: a bare name would have the system
// search its path and load whatever module of that name is planted there.
base::FilePath DefaultModulePath() {
  base::FilePath folder;
  if (!base::PathService::Get(base::DIR_MODULE, &folder) || folder.empty()) return base::FilePath();
  return folder.Append(SecurityModuleFileName());
}

template <typename Function>
Function FindExport(SecurityModuleLoader& loader, void* module, const char* name) {
  return reinterpret_cast<Function>(loader.Find(module, name));
}

}  // namespace

std::string AdapterIdentifierText(const std::optional<AdapterAddress>& address) {
  if (!address) return std::string();
  const AdapterAddress& a = *address;
  return base::StringPrintf("%s%02X%02X%s%02X%02X%02X%02X", kIdentifierPrefix, a[0], a[1],
                            kIdentifierSeparator, a[2], a[3], a[4], a[5]);
}

SecurityData& SecurityData::Get() { return g_security_data.Get(); }

SecurityData::SecurityData()
    : SecurityData(SystemSecurityModuleLoader(), DefaultModulePath(), &ReadAdapterAddress) {}

SecurityData::SecurityData(SecurityModuleLoader& loader, const base::FilePath& module_path,
                           AdapterReader reader)
    : loader_(loader), read_adapter_(reader) {
  LoadModule(module_path);
}

SecurityData::~SecurityData() {
  if (!module_) return;
  if (started_) {
    if (auto stop = FindExport<StopVeyraFunc>(loader_, module_, kStopVeyraName)) stop();
  }
  loader_.Free(module_);
}

void SecurityData::LoadModule(const base::FilePath& path) {
  // A failure leaves the module not ready; it is neither reported nor retried.
  if (path.empty()) return;
  module_ = loader_.Load(path);
  if (!module_) return;
  auto start = FindExport<StartVeyraFunc>(loader_, module_, kStartVeyraName);
  if (!start || start() == 0) return;
  started_ = true;
  get_ua_ = FindExport<GetUAFunc>(loader_, module_, kGetUAName);
  if (!get_ua_) return;
  free_ua_ = FindExport<FreeUABuffFunc>(loader_, module_, kFreeUABuffName);
  ready_ = free_ua_ != nullptr;
}

DeviceEvidence SecurityData::Update(const std::string& input) {
  base::AutoLock guard(lock_);
  if (computed_ && input == last_input_) return evidence_;
  last_input_ = input;
  evidence_.adapter_digest = base::MD5String(AdapterIdentifierText(read_adapter_()));
  evidence_.machine_id = "DS" + base::MD5String(input + evidence_.adapter_digest);
  FetchUaData();
  evidence_.fields = {{"machineid", evidence_.machine_id},
                      {"mac", "MA" + evidence_.adapter_digest},
                      {"veyradata", "UA" + evidence_.ua_data}};
  computed_ = true;
  return evidence_;
}

std::string SecurityData::GetMachineId() const {
  base::AutoLock guard(lock_);
  return evidence_.machine_id;
}

std::string SecurityData::GetAdapterDigest() const {
  base::AutoLock guard(lock_);
  return evidence_.adapter_digest;
}

std::string SecurityData::GetUaData() const {
  base::AutoLock guard(lock_);
  return evidence_.ua_data;
}

std::map<std::string, std::string> SecurityData::GetFields() const {
  base::AutoLock guard(lock_);
  return evidence_.fields;
}

void SecurityData::FetchUaData() {
  if (!ready_ || !get_ua_) return;
  unsigned char* buffer = nullptr;
  int32_t length = 0;
  if (get_ua_(&buffer, &length) == 0) return;
  // The module's answer is outside input: a null buffer or a negative length
  // gives no data instead of a wild read.
  if (buffer && length > 0) {
    evidence_.ua_data.assign(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
  } else {
    evidence_.ua_data.clear();
  }
  if (buffer && free_ua_) free_ua_(buffer);
}
