# CMake generated Testfile for 
# Source directory: /work/wt-fea2/fea-core
# Build directory: /work/wt-fea2/build-rel/fea-core
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
include("/work/wt-fea2/build-rel/fea-core/fea-core-tests[1]_include.cmake")
