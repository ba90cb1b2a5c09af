# The browser build's libraries: Bullet and SQLite compiled with emcc from Debian's sources
# (scripts/bootstrap --web puts them in .cache/web), and Debian's header-only libraries
# seen through a folder of links, so no other host header reaches the WebAssembly build.
set(PLUNGER_WEB_DEPS "${CMAKE_SOURCE_DIR}/.cache/web" CACHE PATH "Bullet and SQLite built with emcc")
set(PLUNGER_WEB_OUT "${CMAKE_BINARY_DIR}/site" CACHE PATH "Where the page, game.js, game.wasm and game.data go")

foreach(lib BulletDynamics BulletCollision LinearMath sqlite3)
  if(NOT EXISTS "${PLUNGER_WEB_DEPS}/lib/lib${lib}.a")
    message(FATAL_ERROR "${PLUNGER_WEB_DEPS}/lib/lib${lib}.a is missing: run scripts/bootstrap --web")
  endif()
endforeach()

set(host_headers "${CMAKE_BINARY_DIR}/host-headers")
file(MAKE_DIRECTORY "${host_headers}")
foreach(dir glm nlohmann spdlog fmt CLI stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing: run scripts/bootstrap --web")
  endif()
  if(NOT EXISTS "${host_headers}/${dir}")
    file(CREATE_LINK "/usr/include/${dir}" "${host_headers}/${dir}" SYMBOLIC)
  endif()
endforeach()

# Exceptions are part of the engine's contract (a null Ref throws, content errors stop a
# run cleanly), so they stay on in the browser too: native WebAssembly ones, smaller and
# faster than the JavaScript emulation.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)

add_library(plunger_web_dependencies INTERFACE)
target_include_directories(plunger_web_dependencies SYSTEM INTERFACE
  "${host_headers}" "${host_headers}/stb" "${PLUNGER_WEB_DEPS}/include" "${PLUNGER_WEB_DEPS}/include/bullet")
target_compile_definitions(plunger_web_dependencies INTERFACE FMT_HEADER_ONLY SPDLOG_HEADER_ONLY)
target_link_libraries(plunger_web_dependencies INTERFACE
  "${PLUNGER_WEB_DEPS}/lib/libBulletDynamics.a" "${PLUNGER_WEB_DEPS}/lib/libBulletCollision.a"
  "${PLUNGER_WEB_DEPS}/lib/libLinearMath.a" "${PLUNGER_WEB_DEPS}/lib/libsqlite3.a")

set(PLUNGER_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")

# game.js, game.wasm and game.data (the assets and the font, at the paths the game reads),
# next to the page that loads them.
function(plunger_web_executable target)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME game SUFFIX ".js"
    RUNTIME_OUTPUT_DIRECTORY "${PLUNGER_WEB_OUT}")
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sENVIRONMENT=web -sEXIT_RUNTIME=0
    -lidbfs.js -sEXPORTED_FUNCTIONS=_main,_malloc,_free,_htons,_ntohs
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${PLUNGER_FONT}@/assets/fonts/DejaVuSans-Bold.ttf")
  # The package is made at link time: a changed asset must relink.
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/*")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${PLUNGER_FONT}" ${assets})
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${CMAKE_SOURCE_DIR}/web/index.html" "${PLUNGER_WEB_OUT}/index.html")
endfunction()
