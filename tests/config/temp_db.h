/*
 * Fixture that gives each test a fresh database made by ConfigDatabase::Create, inside a temporary
 * directory of its own. Db gives the typed view and Sql the raw SQLite view of the same
 * connection.
 */
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <string>

#include "config/config_db.h"

namespace pelsora::testing {

// A fresh database file with the three tables, in a directory of its own that goes with the test.
class TempDbTest : public ::testing::Test {
  protected:
    // The directory name joins the process id with the suite and test name, slashes replaced, so
    // no two tests share files. Leftovers from an earlier run are removed first.
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/')
                c = '_';
        dir_ = std::filesystem::temp_directory_path() /
               ("pelsora-config-" + std::to_string(getpid()) + "-" + name);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "Pelsora.con").string();
        db_.emplace(ConfigDatabase::Create(path_));
    }
    void TearDown() override {
        // The database is closed before its directory is removed.
        db_.reset();
        std::filesystem::remove_all(dir_);
    }

    ConfigDatabase& Db() { return *db_; }
    SQLite::Database& Sql() { return db_->Handle(); }

    int64_t Count(const std::string& sql, const std::string& param) {
        SQLite::Statement q(Sql(), sql);
        q.bind(1, param);
        q.executeStep();
        return q.getColumn(0).getInt64();
    }

    std::filesystem::path dir_;
    std::string path_;
    std::optional<ConfigDatabase> db_;
};

}  // namespace pelsora::testing
