# SPDX-License-Identifier: GPL-2.0-or-later
# kyx_require(<found> <what needs it> <Debian package> <option>...): stops the configuration
# when the variable <found> is false, with one line naming the package to install and the
# options (those of <option>... that are on) that leave out what needs it.
function(kyx_require found what package)
  if(${found})
    return()
  endif()
  set(offs)
  foreach(option ${ARGN})
    if(${option})
      list(APPEND offs "-D${option}=OFF")
    endif()
  endforeach()
  list(JOIN offs " " offs)
  message(FATAL_ERROR "${what}: install Debian's ${package}, or build without what needs it (${offs})")
endfunction()
