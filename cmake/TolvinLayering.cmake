# The folders of the project and the dependencies each declares. Every folder of the core
# library is an object library linked into libTolvinCore.so; programs and modules on top
# are components too. The declared graph is written to <build>/layering-graph.txt, which
# the `layering` test holds every include against (tools/layering).

define_property(GLOBAL PROPERTY TOLVIN_LAYERING_LINES
  BRIEF_DOCS "Declared components" FULL_DOCS "One line per component for the layering check.")

# tolvin_layering_component(<folder> ROOT <include root>... [DEPENDS <folder>...]
#                           [EXTERNAL <header prefix>...])
# <folder> and the ROOT folders are relative to the source tree; DEPENDS names other components'
# folders; EXTERNAL lists the header prefixes outside the standard library the folder may
# include ("*" for any).
function(tolvin_layering_component folder)
  cmake_parse_arguments(arg "" "" "ROOT;DEPENDS;EXTERNAL" ${ARGN})
  string(REPLACE ";" "," roots "${arg_ROOT}")
  string(REPLACE ";" "," deps "${arg_DEPENDS}")
  string(REPLACE ";" "," externals "${arg_EXTERNAL}")
  set_property(GLOBAL APPEND PROPERTY TOLVIN_LAYERING_LINES
    "${folder}|${roots}|${deps}|${externals}")
endfunction()

function(tolvin_write_layering_graph)
  get_property(lines GLOBAL PROPERTY TOLVIN_LAYERING_LINES)
  list(JOIN lines "\n" text)
  file(GENERATE OUTPUT "${PROJECT_BINARY_DIR}/layering-graph.txt" CONTENT "${text}\n")
endfunction()
