# The bypasses of the layers that the include roots and the link check let through, each
# applied to a copy of core, the engine and the model and compiled (so each does build):
#   a model source that includes <QtWidgets/QLabel> (Qt6::Core brings Qt's umbrella folder);
#   an engine source that includes "../model/Workspace.h" (a path the include roots do not see);
#   core with the source root as an include folder, and a core source that includes an engine
#   header through it.
# CheckIncludedHeaders.cmake must refuse each of them, naming the object and the header.
#   cmake -DSOURCE=<source root> -DWORK=<scratch folder> -P RunHeaderCases.cmake
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${WORK}")
file(COPY "${SOURCE}/core" "${SOURCE}/engine" "${SOURCE}/model" "${SOURCE}/cmake" DESTINATION "${WORK}/src")
file(COPY_FILE "${SOURCE}/tests/layers/header-case/CMakeLists.txt" "${WORK}/src/CMakeLists.txt")
file(APPEND "${WORK}/src/model/Workspace.cpp" "\n#include <QtWidgets/QLabel>\n")
file(APPEND "${WORK}/src/engine/PolynomialQr.cpp" "\n#include \"../model/Workspace.h\"\n")
file(APPEND "${WORK}/src/core/CMakeLists.txt" "\ntarget_include_directories(fitrex_core PRIVATE \${CMAKE_SOURCE_DIR})\n")
file(APPEND "${WORK}/src/core/FloatCheck.cpp" "\n#include \"engine/FitFailure.h\"\n")

execute_process(COMMAND ${CMAKE_COMMAND} -S "${WORK}/src" -B "${WORK}/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The copy does not configure:\n${out}\n${err}")
endif()
set(bypasses
  "core|FloatCheck.cpp|core/FloatCheck.cpp read ${WORK}/src/engine/FitFailure.h (engine, a layer core may not use)"
  "engine|PolynomialQr.cpp|engine/PolynomialQr.cpp read ${WORK}/src/model/Workspace.h (model, a layer engine may not use)"
  "model|Workspace.cpp|model/Workspace.cpp read /usr/include/x86_64-linux-gnu/qt6/QtWidgets/qlabel.h (QtWidgets, which model may not use)")
foreach(entry IN LISTS bypasses)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 folder)
  list(GET parts 1 source)
  execute_process(COMMAND ${CMAKE_COMMAND} --build "${WORK}/build/${folder}" --target ${source}.o
                  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "The bypass in ${folder}/${source} does not compile, so it shows nothing:\n${out}\n${err}")
  endif()
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -DCOMMANDS=${WORK}/build/compile_commands.json -DSOURCE=${WORK}/src
                        -DBINARY=${WORK}/build -DEXISTING_ONLY=ON -P ${SOURCE}/tests/layers/CheckIncludedHeaders.cmake
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REGEX REPLACE "[ \t\r\n]+" " " said "${out} ${err}")
if(result EQUAL 0)
  message(FATAL_ERROR "The headers check let the bypasses through: ${said}")
endif()
set(failures "")
foreach(entry IN LISTS bypasses)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 2 expected)
  string(FIND "${said}" "${expected}" at)
  if(at EQUAL -1)
    list(APPEND failures "expected \"${expected}\"")
  endif()
endforeach()
if(failures)
  string(REPLACE ";" "\n" failures "${failures}")
  message(FATAL_ERROR "${failures}\ngot: ${said}")
endif()
message(STATUS "each bypass refused: ${said}")
file(REMOVE_RECURSE "${WORK}")
