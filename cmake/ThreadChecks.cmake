# Thread rules that are checked at run time (DCHECK_RUNS_ON in base/thread_checks.h):
# on in Debug and sanitizer builds, off in the release builds that are shipped.
# KIT_DCHECK overrides the choice (the everyday linux preset turns them on).
if(CMAKE_BUILD_TYPE STREQUAL "Debug" OR KIT_SANITIZE)
  set(kit_dcheck_default ON)
else()
  set(kit_dcheck_default OFF)
endif()
option(KIT_DCHECK "Check at run time that code runs on the thread it is written for" ${kit_dcheck_default})
if(KIT_DCHECK)
  add_compile_definitions(KIT_DCHECK_IS_ON=1)
endif()
