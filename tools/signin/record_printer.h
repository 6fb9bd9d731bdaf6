#pragma once

// Each record the host receives as one line: readable ("[Name] field=value ...") or, for
// scripts, one JSON object ({"record":"Name","field":value,...}). Secrets (the login token,
// the device evidence blob and the signing key) are shown by their length only.

#include <initializer_list>
#include <string>

#include "uauth/auth_records.h"

namespace signin {

enum class LineFormat { kReadable, kJson };

class RecordPrinter {
 public:
  explicit RecordPrinter(LineFormat format) : format_(format) {}

  std::string Line(const uauth::ModelAuthOkParam& record) const;
  std::string Line(const uauth::ModelNeedCheckCodeParam& record) const;
  std::string Line(const uauth::ModelNeed2ndAuthParam& record) const;
  std::string Line(const uauth::ModelSecurityProductParam& record) const;
  std::string Line(const uauth::ModelSecurityGenCodeParam& record) const;
  std::string Line(const uauth::ModelVendomoTokenParam& record) const;
  std::string Line(const uauth::ModelNetDisConnectParam& record) const;
  // The five failure records: `name` is the record's.
  std::string Line(const char* name, const uauth::ModelFailParam& record) const;
  // The signed sign-on URL printed after a web token exchange.
  std::string SignOnUrl(const std::wstring& url) const;

 private:
  struct Field;
  std::string Render(const char* record, std::initializer_list<Field> fields) const;

  const LineFormat format_;
};

}  // namespace signin
