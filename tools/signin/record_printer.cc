/*
 * Turns each authentication record into one output line. Each Line overload lists its record's
 * fields as Field values in a fixed order and hands them to Render. Render builds either a
 * readable "[Name] key=value" line or a JSON object with "record" first and the fields after it in
 * that same order. A secret field carries only the length of its text, so the secret itself never
 * reaches Render.
 */
#include "tools/signin/record_printer.h"

#include <initializer_list>

#include <nlohmann/json.hpp>

#include "base/strings.h"

namespace signin {

// A field's value lives in text for kText (already UTF-8) and in number for the other kinds: the
// length for kSecret, 0 or 1 for kFlag, the value itself for kNumber.
struct RecordPrinter::Field {
  enum Kind { kText, kSecret, kFlag, kNumber };
  static Field Text(const char* name, const std::wstring& text) {
    return {name, kText, base::WideToUTF8(text), 0};
  }
  static Field Secret(const char* name, const std::wstring& text) {
    // Counts wide characters, not UTF-8 bytes. For example, a 40-character token stores number 40
    // and an empty text; the text is dropped here.
    return {name, kSecret, {}, static_cast<int64_t>(text.size())};
  }
  static Field Flag(const char* name, bool flag) { return {name, kFlag, {}, flag ? 1 : 0}; }
  static Field Number(const char* name, int64_t number) { return {name, kNumber, {}, number}; }

  const char* name;
  Kind kind;
  std::string text;
  int64_t number;
};


std::string RecordPrinter::Render(const char* record, std::initializer_list<Field> fields) const {
  if (format_ == LineFormat::kJson) {
    // ordered_json keeps insertion order, so "record" comes first and the fields follow in the
    // order the Line overload gave them.
    nlohmann::ordered_json line = {{"record", record}};
    for (const Field& field : fields) {
      switch (field.kind) {
        case Field::kText: line[field.name] = field.text; break;
        // A secret's JSON key gains a "Length" suffix: a 40-character loginToken becomes
        // "loginTokenLength":40.
        case Field::kSecret: line[std::string(field.name) + "Length"] = field.number; break;
        // Flags print as JSON booleans rather than 0 or 1.
        case Field::kFlag: line[field.name] = field.number != 0; break;
        case Field::kNumber: line[field.name] = field.number; break;
      }
    }
    // Invalid UTF-8 from the server must not end the program.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  // For example, "[ModelVendomoTokenParam] signKey=<16 characters> webPassSuffix="x"
  // tokenExtra=3". Text values are wrapped in double quotes as they stand.
  std::string line = std::string("[") + record + "]";
  for (const Field& field : fields) {
    line += std::string(" ") + field.name + "=";
    switch (field.kind) {
      case Field::kText: line += "\"" + field.text + "\""; break;
      case Field::kSecret: line += "<" + std::to_string(field.number) + " characters>"; break;
      case Field::kFlag: line += field.number != 0 ? "true" : "false"; break;
      case Field::kNumber: line += std::to_string(field.number); break;
    }
  }
  return line;
}

std::string RecordPrinter::Line(const uauth::ModelAuthOkParam& r) const {
  return Render("ModelAuthOkParam",
                {Field::Text("shortUid", r.shortUid), Field::Text("userId", r.userId),
                 Field::Secret("loginToken", r.loginToken), Field::Text("machineId", r.machineId),
                 Field::Text("adapterDigest", r.adapterDigest), Field::Secret("uaData", r.uaData),
                 Field::Number("serverTime", r.serverTime)});
}

std::string RecordPrinter::Line(const uauth::ModelNeedCheckCodeParam& r) const {
  return Render("ModelNeedCheckCodeParam", {Field::Text("checkCodeUrl", r.checkCodeUrl)});
}

std::string RecordPrinter::Line(const uauth::ModelNeed2ndAuthParam& r) const {
  return Render("ModelNeed2ndAuthParam",
                {Field::Text("shortUid", r.shortUid), Field::Text("userId", r.userId),
                 Field::Text("verifyHint", r.verifyHint), Field::Number("serverTime", r.serverTime)});
}

std::string RecordPrinter::Line(const uauth::ModelSecurityProductParam& r) const {
  return Render("ModelSecurityProductParam",
                {Field::Flag("isSuccess", r.isSuccess), Field::Flag("phone", r.phone),
                 Field::Flag("cert", r.cert), Field::Text("phoneNo", r.phoneNo),
                 Field::Text("order", r.order)});
}

std::string RecordPrinter::Line(const uauth::ModelSecurityGenCodeParam& r) const {
  return Render("ModelSecurityGenCodeParam",
                {Field::Flag("isSuccess", r.isSuccess), Field::Text("checkType", r.checkType),
                 Field::Text("message", r.message)});
}

std::string RecordPrinter::Line(const uauth::ModelVendomoTokenParam& r) const {
  return Render("ModelVendomoTokenParam",
                {Field::Secret("signKey", r.signKey), Field::Text("webPassSuffix", r.webPassSuffix),
                 Field::Number("tokenExtra", r.tokenExtra)});
}

// With no fields the line is just "[ModelNetDisConnectParam]", or
// {"record":"ModelNetDisConnectParam"} in JSON.
std::string RecordPrinter::Line(const uauth::ModelNetDisConnectParam&) const {
  return Render("ModelNetDisConnectParam", {});
}

// The caller supplies the record name, so one overload prints every failure record as its name
// followed by code and message.
std::string RecordPrinter::Line(const char* name, const uauth::ModelFailParam& r) const {
  return Render(name, {Field::Number("code", r.code), Field::Text("message", r.message)});
}

// SignOnUrl is printed like a record named "SignOnUrl", with one text field.
std::string RecordPrinter::SignOnUrl(const std::wstring& url) const {
  return Render("SignOnUrl", {Field::Text("url", url)});
}

}  // namespace signin
