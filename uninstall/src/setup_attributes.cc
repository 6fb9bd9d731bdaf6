/*
 * Reads the XML attributes of one setup item, held as its "<xmlattr>" child, in four forms: as
 * optional raw UTF-8, as wide text, as text with setup variables replaced, or as a decimal number.
 */
#include "uninstall/src/setup_attributes.h"

#include "uninstall/src/setup_variables.h"
#include "uninstall/toolkit/text_readers.h"

// get_child throws a ptree_error when the item has no attributes, and LoadSetupDescription treats
// that as a reader error.
SetupItemAttributes::SetupItemAttributes(const boost::property_tree::ptree& item)
    : attributes_(item.get_child("<xmlattr>")) {}

std::optional<std::string> SetupItemAttributes::Raw(const char* name) const {
  if (auto value = attributes_.get_optional<std::string>(name)) return *value;
  return std::nullopt;
}

std::wstring SetupItemAttributes::Text(const char* name) const {
  auto value = Raw(name);
  return value ? Utf8ToWide(*value) : std::wstring();
}

std::wstring SetupItemAttributes::SubstitutedText(const char* name) const {
  std::wstring text = Text(name);
  ReplaceSetupVariables(text);
  return text;
}

int SetupItemAttributes::Number(const char* name) const {
  auto value = Raw(name);
  return value ? ReadDecimal(*value) : 0;
}
