/*
 * Shared helpers for the xlsio tests, chiefly the path of a workbook under the test data's xls
 * directory.
 */
#pragma once
#include <sys/wait.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "grid/grid.h"
#include "support/run_program.h"
#include "support/test_files.h"

namespace pelsora::test {

// An empty name gives the directory itself, with a trailing slash.
inline std::string DataPath(const std::string& name) {
    return std::string(PELSORA_TEST_DATA) + "/xls/" + name;
}

}  // namespace pelsora::test
