// The four entry points of the security-data module, looked up by name. The
// module is outside the library; this header is the contract both sides build
// against.
#pragma once

#include <cstdint>

// The entry points' calling convention. The module is built outside the kit, so it
// is a build setting (VELKOR_VEYRA_CALLING_CONVENTION: cdecl, the default, or
// stdcall, which defines VEYRA_STDCALL). Only 32-bit x86 Windows tells the two apart.
#if defined(_WIN32) && defined(__i386__) && defined(VEYRA_STDCALL)
#define VEYRA_CALL __stdcall
#elif defined(_WIN32) && defined(__i386__)
#define VEYRA_CALL __cdecl
#else
#define VEYRA_CALL
#endif

// Non-zero when the module started.
using StartVeyraFunc = int32_t(VEYRA_CALL*)();
// Non-zero when *buffer (owned by the module) and *length were filled.
using GetUAFunc = int32_t(VEYRA_CALL*)(unsigned char** buffer, int32_t* length);
// Gives back a buffer from GetUA.
using FreeUABuffFunc = void(VEYRA_CALL*)(unsigned char* buffer);
using StopVeyraFunc = int32_t(VEYRA_CALL*)();

inline constexpr char kStartVeyraName[] = "StartVeyra";
inline constexpr char kGetUAName[] = "GetUA";
inline constexpr char kFreeUABuffName[] = "FreeUABuff";
inline constexpr char kStopVeyraName[] = "StopVeyra";
