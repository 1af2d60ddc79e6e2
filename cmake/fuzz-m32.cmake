# Fuzz build: clang, native 32-bit, libFuzzer with the address and
# undefined-behaviour sanitizers. Only the fuzz targets and the tools that
# write their seeds are built from this tree (target fuzz_all).
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set(KX_FUZZ ON CACHE BOOL "" FORCE)
