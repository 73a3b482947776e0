# The layers, enforced by the build.
#
#   app      the program fitrex: start-up
#   batch    the program fitrex-batch: the model from the command line, no widgets
#   windows  QtWidgets: the windows, the text grid, the Qt UiServices, the key filter
#   model    QtCore/QtGui at most: the workspace, the calculation run, the results table, ...
#   engine   no Qt: Mathlib1
#   core     no Qt: errors, FP checks, number forms and reading, the message sink, text files
#
# A layer uses only the layers below it. Four things hold it:
#  - Include roots. Headers are included by folder path ("core/NumberText.h"), yet the project
#    root is on no include path: each library publishes a root of its own that holds only its
#    folder (fitrex_include_root). A target sees the headers of the libraries it links (and of
#    what they link PUBLIC), so an engine file that includes "model/Workspace.h" does not
#    compile (other spellings, "../model/Workspace.h", do: the last check below catches them).
#  - fitrex_check_layers: at configure time, the link closure of every library and of the
#    program is checked against the rules below; a library that links what its layer may not
#    stops the configuration with a message naming the path to it.
#  - The test layers_compile_flags: no object of core/ or engine/ (nor their tests and
#    benchmarks) is compiled with a Qt include path or define.
#  - The test layers_included_headers: no object of core, the engine, the model or the batch
#    tool read a header of a layer above it, or of Qt (core, engine) or QtWidgets (model,
#    batch), as the compiler's dependency files record what it read; its cases
#    (layers_included_headers_cases) are bypasses that the other three let through.

# Publishes `folder` (relative to the source root, e.g. "core" or "tests/support") as an
# include root of `target`: "#include "<folder>/X.h"" then finds <source>/<folder>/X.h.
function(fitrex_include_root target scope folder)
  string(REPLACE "/" "_" root_name "${folder}")
  set(root "${CMAKE_BINARY_DIR}/include-roots/${root_name}")
  get_filename_component(link_parent "${root}/${folder}" DIRECTORY)
  file(MAKE_DIRECTORY "${link_parent}")
  file(CREATE_LINK "${CMAKE_SOURCE_DIR}/${folder}" "${root}/${folder}" SYMBOLIC)
  target_include_directories(${target} ${scope} "${root}")
endfunction()

# Everything `target` links, directly or through other targets, as "a -> b -> c" paths keyed by
# the last name: sets <out>_NAMES (the names) and <out>_PATH_<i> (the path to the i-th name).
function(_fitrex_link_closure target out)
  set(names "")
  set(paths "")
  set(queue "${target}")
  set(queue_paths "${target}")
  while(queue)
    list(POP_FRONT queue current)
    list(POP_FRONT queue_paths current_path)
    if(NOT TARGET "${current}")
      continue()
    endif()
    get_target_property(type "${current}" TYPE)
    get_target_property(imported "${current}" IMPORTED)
    set(deps "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY" AND NOT imported)
      get_target_property(direct "${current}" LINK_LIBRARIES)
      if(direct)
        list(APPEND deps ${direct})
      endif()
    endif()
    get_target_property(interface "${current}" INTERFACE_LINK_LIBRARIES)
    if(interface)
      list(APPEND deps ${interface})
    endif()
    foreach(dep IN LISTS deps)
      # A static library's private dependencies reach its users as $<LINK_ONLY:dep>.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
      # Other generator expressions (Qt's own platform conditions) and CMake's directory
      # markers name nothing of ours.
      if(dep MATCHES "\\$<" OR dep MATCHES "^::@")
        continue()
      endif()
      if(TARGET "${dep}")
        get_target_property(aliased "${dep}" ALIASED_TARGET)
        if(aliased)
          set(dep "${aliased}")
        endif()
      endif()
      if(dep IN_LIST names OR dep STREQUAL target)
        continue()
      endif()
      list(APPEND names "${dep}")
      list(LENGTH names count)
      math(EXPR index "${count} - 1")
      set(${out}_PATH_${index} "${current_path} -> ${dep}" PARENT_SCOPE)
      list(APPEND queue "${dep}")
      list(APPEND queue_paths "${current_path} -> ${dep}")
    endforeach()
  endwhile()
  set(${out}_NAMES "${names}" PARENT_SCOPE)
endfunction()

# Fails the configuration when `target` links, directly or not, anything whose name matches
# `forbidden` (a regular expression); `why` says which rule it breaks.
function(fitrex_forbid_links target forbidden why)
  if(NOT TARGET "${target}")
    message(FATAL_ERROR "Layer check: no target ${target}")
  endif()
  _fitrex_link_closure("${target}" closure)
  set(index 0)
  foreach(dep IN LISTS closure_NAMES)
    if(dep MATCHES "${forbidden}")
      message(FATAL_ERROR "Layer check: ${why}, yet ${closure_PATH_${index}}")
    endif()
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()

# The rules. Qt's libraries are matched by target name (Qt6::Widgets, Qt::Widgets) and by file
# name, should a library be linked by path.
function(fitrex_check_layers)
  set(any_qt "^Qt6?::|[Qq]t6?(Core|Gui|Widgets)")
  set(widgets "^Qt6?::Widgets$|[Qq]t6?Widgets")
  set(tests "^fitrex_test|^fitrex_fuzz|^GTest::|^gtest|^gmock")
  fitrex_forbid_links(fitrex_core "${any_qt}|^fitrex_" "core uses no Qt and no other layer")
  fitrex_forbid_links(fitrex_engine "${any_qt}|^fitrex_(model|windows|app|batch)" "the engine uses core only")
  fitrex_forbid_links(fitrex_model "${widgets}|^fitrex_(windows|app|batch)" "the model uses no widgets")
  fitrex_forbid_links(fitrex_windows "^fitrex_app" "the windows do not use start-up")
  foreach(target fitrex_batch fitrex-batch)
    fitrex_forbid_links(${target} "${widgets}|^fitrex_(windows|app)$|^fitrex$"
                        "the batch tool uses the model and below, no widgets and no window")
  endforeach()
  foreach(target fitrex_core fitrex_engine fitrex_model fitrex_windows fitrex_app fitrex fitrex_batch fitrex-batch)
    fitrex_forbid_links(${target} "${tests}" "the program contains no test double and no test framework")
  endforeach()
endfunction()
