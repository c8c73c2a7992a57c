# The names a source gives the CaricaSalvaCartella objects it makes (on the
# stack, or with std::make_unique), for the checks of the one place that
# saves a book and the one place that reads one.
#
#   caricasalva_names(<text of the source> <output list variable>)
function(caricasalva_names text out)
  string(REGEX MATCHALL "CaricaSalvaCartella[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*[({]" _made "${text}")
  string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*[ \t]*=[ \t]*std::make_unique<CaricaSalvaCartella>" _new "${text}")
  set(_names "")
  foreach(_m IN LISTS _made)
    string(REGEX REPLACE "CaricaSalvaCartella[ \t]+([A-Za-z_][A-Za-z0-9_]*).*" "\\1" _name "${_m}")
    list(APPEND _names "${_name}")
  endforeach()
  foreach(_m IN LISTS _new)
    string(REGEX REPLACE "^([A-Za-z_][A-Za-z0-9_]*).*" "\\1" _name "${_m}")
    list(APPEND _names "${_name}")
  endforeach()
  set(${out} "${_names}" PARENT_SCOPE)
endfunction()
