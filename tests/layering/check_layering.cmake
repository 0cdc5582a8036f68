# cmake -DSOURCES=<src> -DNO_WIDGETS=a,b -DNO_DIALOGS=c,d -DREACHING=<lib->widgets,...>
#       -DWIDGET_HEADERS=<file> -P check_layering.cmake
# Fails when a library of NO_WIDGETS links a widget library (REACHING, found at configure time) or
# includes a widget header, or when a library of NO_DIALOGS calls a dialog.
string(REPLACE "," ";" no_widgets "${NO_WIDGETS}")
string(REPLACE "," ";" no_dialogs "${NO_DIALOGS}")
string(REPLACE "," ";" reaching "${REACHING}")
file(STRINGS "${WIDGET_HEADERS}" widget_headers)
list(JOIN widget_headers "|" header_names)

set(faults "")
foreach(link IN LISTS reaching)
  list(APPEND faults "links a widget library: ${link}")
endforeach()

# The program's message boxes, questions, input boxes, notices, wait windows and modal runs.
set(dialog_call "(^|[^A-Za-z0-9_])(Msg(Alert|Info|Stop|YesNo|NoYes|YesNoCancel)|MSG[A-Z]+|WAITON|WAITONMETER|runModal|dialogService)[ \t]*\\(")
set(widget_include "#[ \t]*include[ \t]*<(QtWidgets/|QtPrintSupport/)?(${header_names})>")

function(check_folder library pattern what)
  file(GLOB_RECURSE files "${SOURCES}/${library}/*.cpp" "${SOURCES}/${library}/*.h")
  if(NOT files)
    list(APPEND faults "${library}: no sources under ${SOURCES}")
  endif()
  foreach(file IN LISTS files)
    file(READ "${file}" text)
    # Comments may speak of dialogs.
    string(REGEX REPLACE "//[^\n]*" "" code "${text}")
    string(REGEX MATCHALL "${pattern}" found "${code}")
    if(found)
      file(RELATIVE_PATH shown "${SOURCES}" "${file}")
      list(JOIN found " " found)
      string(STRIP "${found}" found)
      list(APPEND faults "${what}: ${shown}: ${found}")
    endif()
  endforeach()
  set(faults ${faults} PARENT_SCOPE)
endfunction()

foreach(library IN LISTS no_widgets)
  check_folder(${library} "${widget_include}" "includes a widget header")
endforeach()
foreach(library IN LISTS no_dialogs)
  check_folder(${library} "${dialog_call}" "calls a dialog")
endforeach()

if(faults)
  list(JOIN faults "\n" text)
  message(FATAL_ERROR "Layering broken:\n${text}")
endif()
message(STATUS "No widget library in: ${NO_WIDGETS}; no dialog call in: ${NO_DIALOGS}")
