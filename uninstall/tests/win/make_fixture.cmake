# Set-up step of the Windows tests, run natively: the folders that hold a Unix
# symbolic link to a folder beside them, which Wine shows as a reparse point.
#   util/tree/outside, util/toplink -> util/outside    e2e/install/linked -> e2e/outside
# and, for the dangerous inputs, a drive and a share of the Wine prefix whose roots
# are folders here, and a folder link in the prefix's start menu:
#   DRIVE: -> danger/drive    \\SHARE_SERVER\share -> danger/share    Programs\PROGRAMS_LINK -> danger/outside
file(REMOVE_RECURSE ${ROOT})
foreach(case util e2e danger)
  file(MAKE_DIRECTORY ${ROOT}/${case}/outside/nested)
  file(WRITE ${ROOT}/${case}/outside/keep.txt "keep")
  file(WRITE ${ROOT}/${case}/outside/nested/keep.txt "keep")
endforeach()
file(MAKE_DIRECTORY ${ROOT}/util/tree ${ROOT}/e2e/install)
file(CREATE_LINK ../outside ${ROOT}/util/tree/outside SYMBOLIC)
file(CREATE_LINK outside ${ROOT}/util/toplink SYMBOLIC)
file(CREATE_LINK ../outside ${ROOT}/e2e/install/linked SYMBOLIC)

foreach(root drive share)
  file(WRITE ${ROOT}/danger/${root}/keep.txt "a root's own file")
  file(WRITE ${ROOT}/danger/${root}/sub/keep.txt "kept below the root")
endforeach()
if(NOT DEFINED ENV{WINEPREFIX})
  message(FATAL_ERROR "WINEPREFIX is not set: the test drives live in the Wine prefix")
endif()
set(devices $ENV{WINEPREFIX}/dosdevices)
file(REMOVE ${devices}/${DRIVE})
file(CREATE_LINK ${ROOT}/danger/drive ${devices}/${DRIVE} SYMBOLIC)
file(MAKE_DIRECTORY ${devices}/unc/${SHARE_SERVER})
file(REMOVE ${devices}/unc/${SHARE_SERVER}/share)
file(CREATE_LINK ${ROOT}/danger/share ${devices}/unc/${SHARE_SERVER}/share SYMBOLIC)
set(link "$ENV{WINEPREFIX}/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/${PROGRAMS_LINK}")
file(REMOVE "${link}")
file(CREATE_LINK ${ROOT}/danger/outside "${link}" SYMBOLIC)
