// Loading a shared library at run time and looking up its exports, the way a
// host loads the velkor library.
#pragma once

#include <string>

#include "base/file_path.h"

namespace base {

using NativeLibrary = void*;

// Null on failure, with the system's reason in *error when given.
NativeLibrary LoadNativeLibrary(const FilePath& path, std::string* error);
void* GetFunctionPointerFromNativeLibrary(NativeLibrary library, const char* name);
void UnloadNativeLibrary(NativeLibrary library);
// "velkor" -> "libvelkor.so" or "velkor.dll".
FilePath::StringType GetNativeLibraryName(const FilePath::StringType& name);

}  // namespace base
