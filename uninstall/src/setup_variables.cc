/*
 * Keeps the process-wide table of setup variables and rewrites text with it: each of $INSTDIR and
 * $VERSION that has a value is replaced, then single quotes become double quotes.
 */
#include "uninstall/src/setup_variables.h"

#include <boost/algorithm/string/replace.hpp>

std::map<std::wstring, std::wstring>& SetupVariables() {
  static std::map<std::wstring, std::wstring> variables;
  return variables;
}

void ReplaceSetupVariables(std::wstring& text) {
  const auto& variables = SetupVariables();
  for (const wchar_t* name : {L"$INSTDIR", L"$VERSION"}) {
    if (auto found = variables.find(name); found != variables.end()) {
      boost::algorithm::replace_all(text, found->first, found->second);
    }
  }
  // This runs after the substitution, so quotes inside a variable's value are turned too. For
  // example, 'a' becomes "a".
  boost::algorithm::replace_all(text, L"'", L"\"");
}
