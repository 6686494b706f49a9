quarnix_bench(storage_bench quarnix_storage ${CMAKE_CURRENT_LIST_DIR}/storage_bench.cpp)
target_compile_definitions(storage_bench PRIVATE QUARNIX_BENCH_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
