# Runs realsuffix-cli as a user would, natively or through Wine (EMULATOR),
# and checks its output bytes, its errors and its exit codes: plain paths, a
# walked tree with Chinese names in byte order, --why, --rename.
# -DCLI=program -DWORK=scratch folder [-DEMULATOR=runner for a cross build]
#
# Output is compared as spaced hex ("50 4b 0a "), so that the ANSI bytes the
# Windows build prints and the UTF-8 the Linux build prints are checked
# exactly. In the expected texts, @@NAME@@ stands for bytes that differ by
# platform.
string(REPLACE "|" ";" EMULATOR "${EMULATOR}")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

if(EMULATOR)
  set(windows TRUE)
  set(sep "\\")
  # GBK, the ANSI code page the tests run with (936).
  set(bytes_U "ce de b7 a8 c5 d0 b6 cf 21 ")      # 无法判断!
  set(bytes_VIDEO "ca d3 c6 b5 ")                # 视频
  set(bytes_SEE "ca d3 ")                        # 视
  set(bytes_TREE "ca f7 ")                       # 树
  set(bytes_DLL "2e 64 6c 6c bb f2 2e 65 78 65 ")  # .dll或.exe
  set(bytes_YUN "df 5c ")                        # 運, whose second byte is a backslash
else()
  set(windows FALSE)
  set(sep "/")
  set(bytes_U "e6 97 a0 e6 b3 95 e5 88 a4 e6 96 ad 21 ")
  set(bytes_VIDEO "e8 a7 86 e9 a2 91 ")
  set(bytes_SEE "e8 a7 86 ")
  set(bytes_TREE "e6 a0 91 ")
  set(bytes_DLL "2e 64 6c 6c e6 88 96 2e 65 78 65 ")
endif()


function(spaced_hex text out)
  string(HEX "${text}" hex)
  string(REGEX REPLACE "(..)" "\\1 " hex "${hex}")
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()

# The expected text as spaced hex, with @@NAME@@ replaced by bytes_NAME and
# "/" by the platform's separator.
function(expected_hex text out)
  string(REPLACE "/" "${sep}" text "${text}")
  spaced_hex("${text}" hex)
  foreach(name U VIDEO SEE TREE DLL YUN)
    spaced_hex("@@${name}@@" marker)
    string(REPLACE "${marker}" "${bytes_${name}}" hex "${hex}")
  endforeach()
  set(${out} "${hex}" PARENT_SCOPE)
endfunction()

# expect_run(CODE STDOUT ARGS...): stdout must be exactly STDOUT (in the
# notation above); the exit code CODE. stderr is left in last_err.
# When run_input names a file, it is the program's standard input.
function(expect_run expected_code expected_out)
  set(input)
  if(run_input)
    set(input INPUT_FILE "${run_input}")
  endif()
  execute_process(COMMAND ${EMULATOR} "${CLI}" ${ARGN}
                  WORKING_DIRECTORY "${WORK}" ${input}
                  RESULT_VARIABLE code OUTPUT_FILE "${WORK}/../out.bin" ERROR_VARIABLE err)
  file(READ "${WORK}/../out.bin" out HEX)
  string(REGEX REPLACE "(..)" "\\1 " out "${out}")
  string(REPLACE "0d 0a " "0a " out "${out}")
  string(REPLACE "\r" "" err "${err}")
  expected_hex("${expected_out}" want)
  if(NOT code EQUAL expected_code OR NOT out STREQUAL want)
    message(SEND_ERROR "realsuffix-cli ${ARGN}\n  exit ${code}, expected ${expected_code}\n"
                       "  stdout [${out}]\n  expected [${want}]\n  stderr [${err}]")
  endif()
  set(last_err "${err}" PARENT_SCOPE)
endfunction()

function(expect_err expected)
  string(REPLACE "/" "${sep}" expected "${expected}")
  if(NOT last_err STREQUAL expected)
    message(SEND_ERROR "stderr was [${last_err}]\n     expected [${expected}]")
  endif()
endfunction()

# --- single paths, options and errors ---------------------------------------
file(WRITE "${WORK}/clip.dat" "PK")
file(WRITE "${WORK}/notes.txt" "plain words")
file(WRITE "${WORK}/-b" "PK")
file(WRITE "${WORK}/prog" "MZ")
file(MAKE_DIRECTORY "${WORK}/folder")

expect_run(0 "clip.dat: .zip\n" clip.dat)
expect_run(0 ".zip\n" -b clip.dat)
expect_run(0 "-b: .zip\n" -- -b)
expect_run(0 "notes.txt: @@U@@\nprog: @@DLL@@\n" notes.txt prog)
expect_run(1 "clip.dat: .zip\nmissing: @@U@@\nfolder: @@U@@\n" clip.dat missing folder)
expect_err("realsuffix-cli: missing: no such file\nrealsuffix-cli: folder: is a folder\n")
if(windows)
  expect_run(1 "NUL: @@U@@\n" NUL)
  expect_err("realsuffix-cli: NUL: not a regular file\n")
endif()

foreach(args "" "-b" "-q;clip.dat" "-j;0;clip.dat")
  expect_run(2 "" ${args})
  if(NOT last_err MATCHES "^realsuffix-cli: [^\n]+\nusage: realsuffix-cli [^\n]*PATH\\.\\.\\.[^\n]*\n$")
    message(SEND_ERROR "reason and usage for [${args}] were [${last_err}]")
  endif()
endforeach()
expect_run(0 "realsuffix-cli ${VERSION}\n" --version)

# --- a walked tree -----------------------------------------------------------
# The walk sorts names by their UTF-8 bytes on every platform (the order of
# their characters): 树 (U+6811) before 视 (U+89C6), although in GBK, which the
# Windows program prints, 视 (CA D3) comes first.
file(WRITE "${WORK}/tree/a.zip" "PK..")
file(WRITE "${WORK}/tree/Z.txt" "nothing")
file(WRITE "${WORK}/tree/sub/视频.dat" "FLV.")
file(WRITE "${WORK}/tree/sub/视.bin" "GIF89a")
file(WRITE "${WORK}/tree/sub/树.bin" "BM")
file(MAKE_DIRECTORY "${WORK}/tree/sub/empty")
file(WRITE "${WORK}/tree/sub/deep/er/doc" "%PDF-1.4 Word")
set(sub_order "tree/sub/deep/er/doc: .doc\ntree/sub/@@TREE@@.bin: .bmp\ntree/sub/@@SEE@@.bin: .gif\ntree/sub/@@VIDEO@@.dat: .flv\n")
set(tree_listing "tree/Z.txt: @@U@@\ntree/a.zip: .zip\n${sub_order}")
expect_run(0 "${tree_listing}" -r tree)
expect_run(0 "${tree_listing}" -r -j 1 tree)
expect_run(0 "${tree_listing}" --recursive --jobs 8 tree)
expect_run(1 "tree: @@U@@\n" tree)

expect_run(0 "tree/a.zip: .zip (rule 18: \"PK\" at byte 1)\ntree/sub/deep/er/doc: .doc (rule 19: \"Word\" at byte 10)\ntree/Z.txt: @@U@@ (no rule matched)\n"
           --why tree${sep}a.zip tree${sep}sub${sep}deep${sep}er${sep}doc tree${sep}Z.txt)

# --- rename --------------------------------------------------------------------
file(WRITE "${WORK}/ren/clip" "PK clip")
file(WRITE "${WORK}/ren/视频" "FLV video")
file(WRITE "${WORK}/ren/movie.avi" "RIFF....AVI ")
file(WRITE "${WORK}/ren/taken" "PK taken")
file(WRITE "${WORK}/ren/taken.zip" "PK the other one")
file(WRITE "${WORK}/ren/notes" "nothing")
set(ren_listing "ren/clip: .zip\nren/clip -> ren/clip.zip\nren/movie.avi: .AVI\nren/notes: @@U@@\nren/taken: .zip\n")
expect_run(1 "ren/clip: .zip\nwould rename ren/clip -> ren/clip.zip\nren/movie.avi: .AVI\nren/notes: @@U@@\nren/taken: .zip\nren/taken.zip: .zip\nren/@@VIDEO@@: .flv\nwould rename ren/@@VIDEO@@ -> ren/@@VIDEO@@.flv\n"
           --rename -n -r ren)
expect_err("realsuffix-cli: would fail: ren/taken -> ren/taken.zip: a file or folder of the new name exists\n")
if(NOT EXISTS "${WORK}/ren/clip" OR EXISTS "${WORK}/ren/clip.zip")
  message(SEND_ERROR "a dry run renamed a file")
endif()
expect_run(1 "${ren_listing}ren/taken.zip: .zip\nren/@@VIDEO@@: .flv\nren/@@VIDEO@@ -> ren/@@VIDEO@@.flv\n"
           --rename -r ren)
expect_err("realsuffix-cli: ren/taken: a file or folder of the new name exists\n")
file(READ "${WORK}/ren/clip.zip" clip)
file(READ "${WORK}/ren/taken" taken)
file(READ "${WORK}/ren/taken.zip" taken_zip)
if(NOT clip STREQUAL "PK clip" OR NOT taken STREQUAL "PK taken" OR NOT taken_zip STREQUAL "PK the other one"
   OR NOT EXISTS "${WORK}/ren/视频.flv" OR EXISTS "${WORK}/ren/clip" OR NOT EXISTS "${WORK}/ren/movie.avi")
  message(SEND_ERROR "the rename left the wrong files behind")
endif()

# --- standard input, path lists, JSON -------------------------------------------
file(WRITE "${WORK}/../stdin.bin" "xx Excel")
set(run_input "${WORK}/../stdin.bin")
expect_run(0 "clip.dat: .zip\n-: .xls\n" clip.dat -)
file(WRITE "${WORK}/../stdin.bin" "clip.dat\nprog\n")
expect_run(0 "notes.txt: @@U@@\nclip.dat: .zip\nprog: @@DLL@@\n" --files-from - notes.txt)
set(run_input)
file(WRITE "${WORK}/list.txt" "prog\n\nclip.dat")
expect_run(1 "prog: @@DLL@@\n: @@U@@\nclip.dat: .zip\n" --files-from list.txt)
expect_err("realsuffix-cli: : no such file\n")

# JSON is UTF-8 everywhere: the GBK name 视频 (CA D3 C6 B5 in the ANSI code
# page) comes out as the UTF-8 of 视频, as does the unknown result.
file(WRITE "${WORK}/视频" "FLV.")
expect_run(1 "{\"path\":\"视频\",\"result\":\".flv\",\"rule\":6,\"signature\":\"FLV\",\"position\":1}\n{\"path\":\"missing\",\"result\":\"无法判断!\",\"rule\":0,\"signature\":\"\",\"position\":0,\"reason\":\"no such file\"}\n"
           --json 视频 missing)
expect_err("realsuffix-cli: missing: no such file\n")

# --- names that the ANSI code page can't hold (Windows) ----------------------
# Every file named or walked is the one examined and renamed: a name GBK can't
# express, a look-alike letter beside its plain twin, a trailing space or dot
# beside the name without it, a path past 260 characters. Paths print in the
# code page with '?' for what it can't hold, never as a look-alike.
if(windows)
  set(names "${WORK}/names")
  file(WRITE "${names}/사진.dat" "xPNG")
  file(WRITE "${names}/naïve.dat" "xPNG")
  file(WRITE "${names}/pâte.dat" "xPNG")
  file(WRITE "${names}/pate.dat" "%PDF")
  file(WRITE "${names}/a.dat " "xPNG")
  file(WRITE "${names}/a.dat" "%PDF")
  file(WRITE "${names}/b.dat." "xPNG")
  file(WRITE "${names}/b.dat" "%PDF")
  file(WRITE "${names}/運.dat" "xPNG")
  string(REPEAT "d" 100 hundred)
  file(WRITE "${names}/${hundred}/${hundred}/${hundred}/long.dat" "xPNG")
  file(WRITE "${names}/사진/inner.dat" "xPNG")
  file(WRITE "${names}/photos/p1.dat" "xPNG")
  file(WRITE "${names}/photos/p2.dat" "%PDF")
  file(WRITE "${names}/photos/p3.txt" "%PDF")

  set(long_path "names${sep}${hundred}${sep}${hundred}${sep}${hundred}${sep}long.dat")
  expect_run(0 "names/??.dat: .png\nnames/na?ve.dat: .png\nnames/p?te.dat: .png\nnames/a.dat : .png\nnames/b.dat.: .png\nnames/@@YUN@@.dat: .png\n${long_path}: .png\n"
             "names${sep}사진.dat" "names${sep}naïve.dat" "names${sep}pâte.dat" "names${sep}a.dat " "names${sep}b.dat."
             "names${sep}運.dat" "${long_path}")
  expect_run(0 "names/??/inner.dat: .png\n" -r "names${sep}사진")
  expect_run(0 "names/photos/p1.dat: .png\nnames/photos/p2.dat: .pdf\n" "names\\photos\\*.dat")
  expect_run(1 "names/photos/*.none: @@U@@\n" "names\\photos\\*.none")
  expect_err("realsuffix-cli: names/photos/*.none: no such file\n")

  expect_run(0 "names/p?te.dat: .png\nnames/p?te.dat -> names/p?te.dat.png\nnames/a.dat : .png\nnames/a.dat  -> names/a.dat .png\nnames/b.dat.: .png\nnames/b.dat. -> names/b.dat..png\nnames/??/inner.dat: .png\nnames/??/inner.dat -> names/??/inner.dat.png\n"
             --rename "names${sep}pâte.dat" "names${sep}a.dat " "names${sep}b.dat." -r "names${sep}사진")
  foreach(left IN ITEMS "pâte.dat.png" "pate.dat" "a.dat .png" "a.dat" "b.dat..png" "b.dat" "사진/inner.dat.png")
    if(NOT EXISTS "${names}/${left}")
      message(SEND_ERROR "after the renames, names/${left} is missing")
    endif()
  endforeach()
  foreach(twin IN ITEMS "pate.dat" "a.dat" "b.dat")
    file(READ "${names}/${twin}" content)
    if(NOT content STREQUAL "%PDF")
      message(SEND_ERROR "names/${twin}, the twin of a renamed file, was touched")
    endif()
  endforeach()
  execute_process(COMMAND ${EMULATOR} "${CLI}" "/?" RESULT_VARIABLE code OUTPUT_VARIABLE out)
  if(NOT code EQUAL 0 OR NOT out MATCHES "^usage: realsuffix-cli")
    message(SEND_ERROR "/? gave exit ${code} and [${out}]")
  endif()
endif()
