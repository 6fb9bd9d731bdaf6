# Runs at install time: moves the debug information of each installed binary into
# <binary>.debug beside it, strips the binary and links it to that file, so that a
# debugger finds the information while the shipped binary stays small.
# Expects KIT_OBJCOPY, KIT_STRIP and KIT_BINARIES (file names in bin/).
foreach(binary IN LISTS KIT_BINARIES)
  set(path "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/bin/${binary}")
  get_filename_component(folder "${path}" DIRECTORY)
  execute_process(COMMAND ${KIT_OBJCOPY} --only-keep-debug ${binary} ${binary}.debug
                  WORKING_DIRECTORY "${folder}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${KIT_STRIP} --strip-all ${binary}
                  WORKING_DIRECTORY "${folder}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${KIT_OBJCOPY} --add-gnu-debuglink=${binary}.debug ${binary}
                  WORKING_DIRECTORY "${folder}" COMMAND_ERROR_IS_FATAL ANY)
endforeach()
