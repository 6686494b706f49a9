quarnix_bench(rules_bench quarnix_rules ${CMAKE_CURRENT_LIST_DIR}/rules_bench.cpp)
