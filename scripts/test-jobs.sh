# SPDX-License-Identifier: GPL-3.0-or-later
# How many tests ctest runs at once, for test.sh and test-sanitizers.sh: CTEST_PARALLEL_LEVEL when set,
# else three for each processor. The desktop tests spend most of their time waiting for the program
# and their X servers, so the machine stays busy with more of them than it has processors.
TEST_JOBS=${CTEST_PARALLEL_LEVEL:-$((3 * $(nproc)))}
