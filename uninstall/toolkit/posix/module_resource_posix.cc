/*
 * This platform has no module resources: every read returns no value, so the tables load nothing.
 */
#include "uninstall/toolkit/module_resource.h"

std::optional<std::string> ReadModuleResource(int, const char*) { return std::nullopt; }
