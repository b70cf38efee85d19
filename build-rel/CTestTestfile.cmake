# CMake generated Testfile for 
# Source directory: /work/wt-fea2
# Build directory: /work/wt-fea2/build-rel
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("fea-core")
subdirs("app")
subdirs("bench")
