# Puts the page together: page.html with page.css, practice.js and page.js
# (one script, practice mode first, which the page's script starts), the option
# table that the program TABLE_PROGRAM writes when NODE runs it, and the worker's
# source (worker.js, then the Emscripten module with its WebAssembly inside)
# in place of their markers, and the hashes of its inline script and style
# into its Content-Security-Policy, which lets nothing else run. Run by
# web/CMakeLists.txt.
cmake_minimum_required(VERSION 3.16)
file(READ "${SOURCE_DIR}/page.html" template)
file(READ "${SOURCE_DIR}/page.css" style)
file(READ "${SOURCE_DIR}/practice.js" practice)
file(READ "${SOURCE_DIR}/page.js" script)
string(PREPEND script "${practice}")
file(READ "${SOURCE_DIR}/worker.js" worker)
file(READ "${MODULE}" module)
execute_process(COMMAND "${NODE}" "${TABLE_PROGRAM}" OUTPUT_VARIABLE table
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the page's table could not be written: ${status}")
endif()

# The worker's source sits in a script element of its own type; only these
# texts could end that element early or change how it is read. The same
# holds for the page's own script and style in theirs.
foreach(text "</script" "<!--")
  string(FIND "${worker}${module}${script}${table}" "${text}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "a script of the page holds ${text}")
  endif()
endforeach()
string(FIND "${style}" "</style" at)
if(NOT at EQUAL -1)
  message(FATAL_ERROR "page.css holds </style")
endif()

# `text` of page.html with the sources in place of their markers.
function(fill text out)
  string(REPLACE "@TABLE@" "${table}" text "${text}")
  string(REPLACE "/* @STYLE@ */" "${style}" text "${text}")
  string(REPLACE "/* @SCRIPT@ */" "${script}" text "${text}")
  string(REPLACE "/* @WORKER@ */" "${worker}\n${module}" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# base64 of the bytes that the hexadecimal digits `hex` spell, as CSP
# writes a hash.
function(base64_of_hex hex out)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  string(LENGTH "${hex}" length)
  set(result "")
  set(at 0)
  while(at LESS length)
    # Three bytes (six digits) make four characters; the last group may
    # hold one or two bytes, padded with "=".
    math(EXPR left "${length} - ${at}")
    if(left GREATER 6)
      set(left 6)
    endif()
    string(SUBSTRING "${hex}" ${at} ${left} group)
    string(LENGTH "${group}" digits)
    while(digits LESS 6)
      string(APPEND group "0")
      math(EXPR digits "${digits} + 1")
    endwhile()
    math(EXPR bits "0x${group}")
    math(EXPR characters "${left} / 2 + 1")
    foreach(shift 18 12 6 0)
      if(characters GREATER 0)
        math(EXPR index "(${bits} >> ${shift}) & 63")
        string(SUBSTRING "${alphabet}" ${index} 1 character)
        string(APPEND result "${character}")
      else()
        string(APPEND result "=")
      endif()
      math(EXPR characters "${characters} - 1")
    endforeach()
    math(EXPR at "${at} + 6")
  endwhile()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# The CSP sources of every element `tag` without attributes in page.html,
# by the SHA-256 of its text exactly as it stands in the finished page. The
# elements are found in page.html, where no source can hide one.
function(hashes_of tag out)
  set(sources "")
  set(rest "${template}")
  string(FIND "${rest}" "<${tag}>" open)
  while(NOT open EQUAL -1)
    string(LENGTH "<${tag}>" skip)
    math(EXPR open "${open} + ${skip}")
    string(SUBSTRING "${rest}" ${open} -1 rest)
    string(FIND "${rest}" "</${tag}>" close)
    string(SUBSTRING "${rest}" 0 ${close} text)
    fill("${text}" text)
    string(SHA256 hex "${text}")
    base64_of_hex(${hex} hash)
    list(APPEND sources "'sha256-${hash}'")
    string(SUBSTRING "${rest}" ${close} -1 rest)
    string(FIND "${rest}" "<${tag}>" open)
  endwhile()
  if(NOT sources)
    message(FATAL_ERROR "page.html has no <${tag}>")
  endif()
  list(JOIN sources " " sources)
  set(${out} "${sources}" PARENT_SCOPE)
endfunction()

hashes_of(script script_hashes)
hashes_of(style style_hashes)
fill("${template}" page)
string(REPLACE "@SCRIPT_HASHES@" "${script_hashes}" page "${page}")
string(REPLACE "@STYLE_HASHES@" "${style_hashes}" page "${page}")
file(WRITE "${OUTPUT}" "${page}")
