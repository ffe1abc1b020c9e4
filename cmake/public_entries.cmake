# The entry points that the public headers under `dir` declare: every
# declaration starts a line with QELVMDD_API.  The exported_symbols tests and
# the DLL's module-definition file both take their list from here.
function(zandor_public_entries dir out)
  file(GLOB_RECURSE headers ${dir}/*.h)
  set(declared "")
  foreach(header ${headers})
    file(READ ${header} text)
    string(REGEX MATCHALL "\nQELVMDD_API[^;(]*[ *]([A-Za-z_][A-Za-z0-9_]*)[ ]*\\(" decls "${text}")
    foreach(decl ${decls})
      string(REGEX REPLACE ".*[ *]([A-Za-z_][A-Za-z0-9_]*)[ ]*\\($" "\\1" name "${decl}")
      list(APPEND declared ${name})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES declared)
  list(SORT declared)
  set(${out} ${declared} PARENT_SCOPE)
endfunction()
