if(EXISTS "/work/wt-fea2/build-rel/app/tavik-core-tests")
  if(NOT EXISTS "/work/wt-fea2/build-rel/app/tavik-core-tests[1]_tests.cmake" OR
     NOT "/work/wt-fea2/build-rel/app/tavik-core-tests[1]_tests.cmake" IS_NEWER_THAN "/work/wt-fea2/build-rel/app/tavik-core-tests" OR
     NOT "/work/wt-fea2/build-rel/app/tavik-core-tests[1]_tests.cmake" IS_NEWER_THAN "${CMAKE_CURRENT_LIST_FILE}")
    include("/usr/share/cmake-3.25/Modules/GoogleTestAddTests.cmake")
    gtest_discover_tests_impl(
      TEST_EXECUTABLE [==[/work/wt-fea2/build-rel/app/tavik-core-tests]==]
      TEST_EXECUTOR [==[]==]
      TEST_WORKING_DIR [==[/work/wt-fea2/build-rel/app]==]
      TEST_EXTRA_ARGS [==[]==]
      TEST_PROPERTIES [==[]==]
      TEST_PREFIX [==[]==]
      TEST_SUFFIX [==[]==]
      TEST_FILTER [==[]==]
      NO_PRETTY_TYPES [==[FALSE]==]
      NO_PRETTY_VALUES [==[FALSE]==]
      TEST_LIST [==[tavik-core-tests_TESTS]==]
      CTEST_FILE [==[/work/wt-fea2/build-rel/app/tavik-core-tests[1]_tests.cmake]==]
      TEST_DISCOVERY_TIMEOUT [==[60]==]
      TEST_XML_OUTPUT_DIR [==[]==]
    )
  endif()
  include("/work/wt-fea2/build-rel/app/tavik-core-tests[1]_tests.cmake")
else()
  add_test(tavik-core-tests_NOT_BUILT tavik-core-tests_NOT_BUILT)
endif()
