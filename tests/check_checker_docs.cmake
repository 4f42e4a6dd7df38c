# Checks that a user's guide, a manual page or the README keeps up with the
# checker:
# - in a guide or a manual page, every rule of the checker's table
#   (src/point_list_check.cpp, rules[]) has an entry of its own, so that a
#   user who meets "[rule-name]" in a report finds what it means and what
#   to do: in a guide a line that starts "  [rule-name]", in a manual page
#   a ".B [rule-name]" line;
# - what it quotes of the sample's report is the report as shipped
#   (examples/traps.report.txt or traps.report.ja.txt, which
#   CheckEndToEnd.ReportsTheTrapsListAsShipped compares with the built
#   checker): a guide quotes all of it, each line indented by two spaces; a
#   manual page, or the README (a .md file, which has no entries), quotes
#   some of its lines, each as it is.
# A new rule, or a message reworded, then fails here until the documents
# say it too.
#
# Usage: cmake -DDOC=docs/guide.en.txt -DREPORT=examples/traps.report.txt
#              -DRULES=src/point_list_check.cpp -DRULE_IDS=src/point_list_check.hpp
#              -P check_checker_docs.cmake
cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/../cmake/script_arguments.cmake)
require_script_arguments(DOC REPORT RULES RULE_IDS)

# Texts are handled whole, or split into CMake lists: ";" and the square
# brackets, which would split or join list items, stand in as markers.
function(read_text path variable)
  file(READ ${path} text)
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REPLACE "[" "<open>" text "${text}")
  string(REPLACE "]" "<close>" text "${text}")
  set(${variable} "${text}" PARENT_SCOPE)
endfunction()

# The rule names: one per rule_id, each in its row of rules[].
file(READ ${RULES} rules_source)
string(REGEX MATCHALL "{rule_id::[a-z0-9_]+, \"[a-z0-9-]+\"" rows "${rules_source}")
set(names "")
foreach(row IN LISTS rows)
  string(REGEX REPLACE ".*\"([a-z0-9-]+)\"" "\\1" name "${row}")
  list(APPEND names ${name})
endforeach()
file(READ ${RULE_IDS} ids_source)
string(REGEX MATCH "enum class rule_id[^{]*{[^}]*}" ids "${ids_source}")
string(REGEX MATCHALL "\n    [a-z0-9_]+," ids "${ids}")
list(LENGTH names name_count)
list(LENGTH ids id_count)
if(name_count EQUAL 0 OR NOT name_count EQUAL id_count)
  message(FATAL_ERROR "Found ${name_count} rows in ${RULES} for ${id_count} rules in ${RULE_IDS}: "
                      "this script no longer reads the table of rules.")
endif()

read_text(${DOC} doc)
read_text(${REPORT} report)
get_filename_component(doc_extension ${DOC} LAST_EXT)
set(failures "")
if(doc_extension STREQUAL ".1")
  # A manual page as it reads: its escapes for "-" and "'" undone.
  string(REPLACE "\\-" "-" doc "${doc}")
  string(REPLACE "\\(aq" "'" doc "${doc}")
  set(entry_start "\n.B <open>")
  set(entry_end "<close>\n")
elseif(doc_extension STREQUAL ".md")
  set(names "")
endif()
if(doc_extension STREQUAL ".1" OR doc_extension STREQUAL ".md")
  # The lines it quotes: findings, records and summaries of the sample.
  string(REGEX MATCHALL "\ntraps\\.qOLT\\.txt:[^\n]*|\n    (W|\\(|（)[^\n]*" quoted "${doc}")
  if(quoted STREQUAL "")
    string(APPEND failures "It quotes no line of the sample's report.\n")
  endif()
  foreach(line IN LISTS quoted)
    string(FIND "\n${report}" "${line}\n" at)
    if(at EQUAL -1)
      string(APPEND failures "This line is not in ${REPORT}:${line}\n")
    endif()
  endforeach()
else()
  set(entry_start "\n  <open>")
  set(entry_end "<close>")
  string(REGEX REPLACE "\n$" "" block "${report}")
  string(REPLACE "\n" "\n  " block "\n${block}")
  string(FIND "${doc}" "${block}\n" at)
  if(at EQUAL -1)
    string(APPEND failures "It does not quote ${REPORT} as it is, each line indented by two spaces.\n")
  endif()
endif()

foreach(name IN LISTS names)
  string(FIND "${doc}" "${entry_start}${name}${entry_end}" at)
  if(at EQUAL -1)
    string(APPEND failures "The rule [${name}] has no entry.\n")
  endif()
endforeach()

if(NOT failures STREQUAL "")
  string(REPLACE "<semicolon>" ";" failures "${failures}")
  string(REPLACE "<open>" "[" failures "${failures}")
  string(REPLACE "<close>" "]" failures "${failures}")
  message(FATAL_ERROR "${DOC} does not keep up with the checker:\n${failures}")
endif()
