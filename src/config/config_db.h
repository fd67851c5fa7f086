#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/colors.h"
#include "platform/file_error.h"
#include "platform/messages.h"
#include "setup/compare_setup.h"
#include "setup/workbook_setup.h"

namespace SQLite {
class Database;
}

namespace pelsora {

// Messages of the configuration commands (UTF-8).
inline constexpr const char* kMsgConfigMissing =
    TR_FORM("Engine", "对应的配置信息已经不存在，请重新选择或重新配置！");
inline constexpr const char* kMsgConfigSaved = TR_FORM("Engine", "配置信息顺利保存");

// One stored configuration: the set-up with the main window's file names (full paths) and sheet numbers
// in File1 and File2, its name and, for a configuration of whole workbooks, its workbook part. The
// database keeps what Stored() keeps of the set-up: a `dzwj` row (without its id), its `bjcol` rows in
// order, the comparison options, the region alignment and the pair tolerances (`dzwjopt`, `bjcoltol`).
// Texts are CP936 bytes there; colours are stored as RGB (system colours turned into their RGB values).
struct ConfigRecord : TCompareSetup {
    std::string Name;                        // Edit_CON_NAME
    std::optional<TWorkbookSetup> Workbook;  // set for a configuration of whole workbooks (`dzwjbook`)
    // Two records are equal when they store the same configuration.
    bool operator==(const ConfigRecord& other) const {
        return Name == other.Name && Stored() == other.Stored() && Workbook == other.Workbook;
    }
};

// A `dzwj` row as the configuration menu lists it (UTF-8).
struct ConfigListEntry {
    std::string id;
    std::string name;
};

// The configuration database "Pelsora.con": one SQLite connection and the reads and writes of
// `dzwj`, `bjcol`, `sysset` and the option tables `dzwjopt` and `bjcoltol`. Every SQL text binds its values.
// Database failures are thrown as EFileError carrying SQLite's own message.
class ConfigDatabase {
  public:
    // Opens an existing database for reading and writing; never creates the file. Reads the schema
    // once, so that a file that is not an SQLite database fails here rather than at the first query.
    explicit ConfigDatabase(const std::string& path);
    ~ConfigDatabase();
    ConfigDatabase(ConfigDatabase&&) noexcept;
    ConfigDatabase& operator=(ConfigDatabase&&) noexcept;

    // Creates the file if it is missing and the three tables if they are missing, then opens it.
    // For tests and the demo database; start-up never creates anything.
    static ConfigDatabase Create(const std::string& path);
    void CreateTables();
    // Adds (or replaces) a counter row of `sysset`.
    void PutCounter(const std::string& id, const std::string& csz, const std::string& qdf, int len,
                    const std::string& rqgs, const std::string& lrq = "");

    // Stores the configuration under id: updates its `dzwj` row or inserts one, then replaces its
    // `bjcol` rows. One transaction: on failure the stored configuration stays as it was.
    // An empty id throws EFileError(kMsgNoCurrentConfig) and writes nothing; so does a workbook path
    // that the code page cannot hold (it would load back as a path with "?" in it), with
    // "文件路径“<path>”含有无法以GBK编码保存的字符，请使用其他路径".
    void SaveConfig(const std::string& id, const ConfigRecord& record);

    // The configuration stored under id; nullopt when there is no `dzwj` row for it.
    std::optional<ConfigRecord> LoadConfig(const std::string& id);

    // The schema version the database records (user_version): 0 as earlier versions wrote it, 1 once a
    // save had added the tables of the comparison options, 2 once a save has added the region
    // alignment to them, 3 once a save has stored a configuration of whole workbooks (`dzwjbook`,
    // `dzwjbookpair`).
    int SchemaVersion();

    // "select id,name from dzwj", in the order returned.
    std::vector<ConfigListEntry> ListConfigs();

    SQLite::Database& Handle() { return *db_; }

  private:
    explicit ConfigDatabase(std::unique_ptr<SQLite::Database> db);
    void SaveOptions(const std::string& storedId, const ConfigRecord& record);
    void LoadOptions(const std::string& storedId, ConfigRecord& record);
    void SaveWorkbookSetup(const std::string& storedId, const ConfigRecord& record);
    void LoadWorkbookSetup(const std::string& storedId, ConfigRecord& record);
    std::unique_ptr<SQLite::Database> db_;
};

// The kind of failure an SQLite result code (primary or extended) stands for: busy or locked, read-only,
// out of memory, a full disk as a failed save; anything else as a damaged database.
TFileErrorKind DatabaseErrorKind(int sqliteCode);

// A database failure as the file layers' error: SQLite's message with its result code beside it
// ("database is locked (SQLite 5)"), of the kind that code stands for.
EFileError DatabaseError(const std::string& sqliteMessage, int sqliteCode);

// UTF-8 <-> the CP936 bytes stored in the database.
std::string ToStored(const std::string& utf8);
std::string FromStored(const std::string& bytes);

}  // namespace pelsora
