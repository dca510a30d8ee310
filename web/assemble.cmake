# Puts the page together: page.html with page.css, page.js and the worker's
# source (worker.js, then the Emscripten module with its WebAssembly inside)
# in place of their markers. Run by web/CMakeLists.txt.
file(READ "${SOURCE_DIR}/page.html" page)
file(READ "${SOURCE_DIR}/page.css" style)
file(READ "${SOURCE_DIR}/page.js" script)
file(READ "${SOURCE_DIR}/worker.js" worker)
file(READ "${MODULE}" module)

# The worker's source sits in a script element of its own type; only these
# texts could end that element early or change how it is read.
foreach(text "</script" "<!--")
  string(FIND "${worker}${module}" "${text}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the worker's source holds ${text}")
  endif()
endforeach()

string(REPLACE "/* @STYLE@ */" "${style}" page "${page}")
string(REPLACE "/* @SCRIPT@ */" "${script}" page "${page}")
string(REPLACE "/* @WORKER@ */" "${worker}\n${module}" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
