# The exchange engine shows no window and no message: a dialog call, a widget, or a link to a
# window library in src/comm fails this check. Run by CTest:
#   cmake -DCOMM_DIR=<src/comm> -DCOMM_LINKS=<a,b,...> -P comm_shows_nothing.cmake

set(calls "MsgAlert|MsgInfo|MsgStop|MsgYesNo|MsgNoYes|MsgYesNoCancel|runModal|MSGEDIT|MSGWAIT|MSGOPTIONS|MSGMEMO|MSGDATE|MSGARRAY|WAITON|WAITOFF|WaitScope|dialogService")
set(widgets "QWidget|QDialog|QMainWindow|QLabel|QProgressBar|QPushButton|QMessageBox|QApplication|QGuiApplication|QtWidgets")
set(headers "dialogs/[^\"]*|ui/[^\"]*|exchange/[^\"]*")

set(found "")
file(GLOB_RECURSE files RELATIVE ${COMM_DIR} ${COMM_DIR}/*.cpp ${COMM_DIR}/*.h)
foreach(name IN LISTS files)
  file(STRINGS ${COMM_DIR}/${name} lines)
  set(number 0)
  foreach(line IN LISTS lines)
    math(EXPR number "${number} + 1")
    if(line MATCHES "^[ \t]*//")
      continue()
    endif()
    if(line MATCHES "(^|[^A-Za-z_])(${calls})[ \t]*\\("
       OR line MATCHES "(^|[^A-Za-z_])(${widgets})([^A-Za-z_]|$)"
       OR line MATCHES "#[ \t]*include[ \t]*[<\"](${headers})[>\"]")
      string(APPEND found "  ${name}:${number}: ${line}\n")
    endif()
  endforeach()
endforeach()

string(REPLACE "," ";" links "${COMM_LINKS}")
foreach(link IN LISTS links)
  if(link MATCHES "^(Qt6?::Widgets|Qt6?::Gui|tivra_(ui|exchange|reports|pages|requests|finance|admin|shell|trading))$")
    string(APPEND found "  tivra_comm links ${link}\n")
  endif()
endforeach()

if(found)
  message(FATAL_ERROR "The exchange engine (src/comm) must show nothing: return an outcome and let "
                      "the window above tell the user.\n${found}")
endif()
message(STATUS "src/comm shows no window and no message; links: ${COMM_LINKS}")
