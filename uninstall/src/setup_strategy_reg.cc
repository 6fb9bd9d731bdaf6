/*
 * Parses "reg" items into a root, key path, names and a typed value, and applies them through the
 * system. Install writes a string or number value, or only creates the key when the type is
 * unknown. Uninstall deletes a named sub-key tree or else a single value, preferring the tree when
 * both are given. It skips any item whose subkey holds nothing but backslashes and spaces.
 */
#include "uninstall/src/setup_strategy_reg.h"

#include <utility>

#include "uninstall/src/setup_attributes.h"

namespace {

RegistryRoot ParseRoot(const std::optional<std::string>& name) {
  static const std::pair<const char*, RegistryRoot> kRoots[] = {
      {"HKEY_LOCAL_MACHINE", RegistryRoot::kLocalMachine},
      {"HKEY_CURRENT_USER", RegistryRoot::kCurrentUser},
      {"HKEY_USERS", RegistryRoot::kUsers},
      {"HKEY_CLASSES_ROOT", RegistryRoot::kClassesRoot},
      {"HKEY_CURRENT_CONFIG", RegistryRoot::kCurrentConfig},
  };
  for (const auto& [text, root] : kRoots) {
    // An absent "key" compares unequal to every name and yields kNone. Matching is exact and
    // case-sensitive, so "hkey_current_user" also gives kNone.
    if (name == text) return root;
  }
  return RegistryRoot::kNone;
}

int ParseType(const std::optional<std::string>& name) {
  // These two constants equal the registry's own REG_SZ (1) and REG_DWORD (4) codes.
  if (name == "REG_SZ") return kRegistryString;
  if (name == "REG_DWORD") return kRegistryNumber;
  return kRegistryNone;
}

}  // namespace

void CSetupStrategyForReg::Parse(const boost::property_tree::ptree& element) {
  ParseSetupItems(element, items_, [](const SetupItemAttributes& attributes) {
    RegistryItem item;
    item.root = ParseRoot(attributes.Raw("key"));
    item.subkey = attributes.Text("subkey");
    item.subkeyName = attributes.Text("subkeyname");
    item.name = attributes.Text("name");
    item.type = ParseType(attributes.Raw("type"));
    if (item.type == kRegistryString) {
      item.stringValue = attributes.SubstitutedText("value");
    } else if (item.type == kRegistryNumber) {
      // A negative int wraps on this cast, so -1 becomes 4294967295.
      item.numberValue = static_cast<std::uint32_t>(attributes.Number("value"));
    }
    return item;
  });
}

void CSetupStrategyForReg::Install() {
  for (const auto& item : items_) {
    if (item.type == kRegistryString) {
      system_.WriteRegistryString(item.root, item.subkey, item.name, item.stringValue);
    } else if (item.type == kRegistryNumber) {
      system_.WriteRegistryNumber(item.root, item.subkey, item.name, item.numberValue);
    } else {
      system_.CreateRegistryKey(item.root, item.subkey);
    }
  }
}

void CSetupStrategyForReg::Uninstall() {
  for (const auto& item : items_) {
    // Without a subkey the item would name a whole top-level tree, such as
    // HKEY_CURRENT_USER\Software, or a value of the root itself.
    if (item.subkey.find_first_not_of(L"\\ ") == std::wstring::npos) continue;
    if (!item.subkeyName.empty()) {
      system_.DeleteRegistryTree(item.root, item.subkey, item.subkeyName);
    } else if (!item.name.empty()) {
      system_.DeleteRegistryValue(item.root, item.subkey, item.name);
    }
  }
}
