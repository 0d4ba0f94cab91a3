# Where an installed Quillrun's files lie under the prefix; the window derives the installed guides
# from where it runs, so these are named once for the install rules and the program alike.
include(GNUInstallDirs)

set(QUILLRUN_EXAMPLES_SUBDIR ${CMAKE_INSTALL_DATADIR}/quillrun/examples)
set(QUILLRUN_DOC_SUBDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/quillrun)
# The programs and the help file lie together in a folder of their own, since the window looks for
# the help file and the workgroup tool beside itself; the commands on PATH are links into it.
set(QUILLRUN_PROGRAM_SUBDIR ${CMAKE_INSTALL_LIBEXECDIR}/quillrun)
