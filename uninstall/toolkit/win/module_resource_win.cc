/*
 * Reads a resource of the running module by numeric id and UTF-8 type name into a string; no value
 * when it is missing or cannot be locked.
 */
#include <windows.h>

#include "uninstall/toolkit/module_resource.h"
#include "uninstall/toolkit/text_readers.h"

std::optional<std::string> ReadModuleResource(int id, const char* type) {
  const std::wstring wide_type = Utf8ToWide(type);
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), wide_type.c_str());
  if (found == nullptr) return std::nullopt;
  HGLOBAL loaded = LoadResource(nullptr, found);
  const DWORD size = SizeofResource(nullptr, found);
  const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return std::nullopt;
  // The bytes are copied out of the locked resource, whose size comes from SizeofResource.
  return std::string(static_cast<const char*>(bytes), size);
}
