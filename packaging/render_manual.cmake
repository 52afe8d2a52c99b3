# Renders a man page as the text a Windows reader opens: groff's plain
# text, without its overstrikes and escapes, in UTF-8 with a byte order
# mark and CR LF line ends, so that Notepad shows it as it stands.
#   cmake -DGROFF=<groff> -DPAGE=<page.1> -DTEXT=<page.txt> -P render_manual.cmake
execute_process(COMMAND "${GROFF}" -man -Tutf8 -P-cbou "${PAGE}"
  RESULT_VARIABLE status
  OUTPUT_VARIABLE text
  ERROR_VARIABLE warnings)
if(NOT status EQUAL 0 OR text STREQUAL "")
  message(FATAL_ERROR "groff ${PAGE}: status ${status}\n${warnings}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
string(ASCII 239 187 191 byte_order_mark)
file(WRITE "${TEXT}.new" "${byte_order_mark}${text}")
file(RENAME "${TEXT}.new" "${TEXT}")
