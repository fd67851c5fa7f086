#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/colors.h"

namespace SQLite {
class Database;
}

namespace pelsora {

// Messages of the configuration commands (UTF-8).
inline constexpr const char* kMsgNoCurrentConfig = "没有定义比较配置信息，请先增加或选择一个配置信息！";
inline constexpr const char* kMsgConfigMissing = "对应的配置信息已经不存在，请重新选择或重新配置！";
inline constexpr const char* kMsgConfigSaved = "配置信息顺利保存";

// One column pair row of the settings sheet (row 13 and on): the texts of cells 1, 2 and 3.
struct ConfigPair {
    std::string bj_fieldcol;  // file 1 column reference, e.g. "3-C"
    std::string dz_fieldcol;  // file 2 column reference
    std::string cltype;       // action, e.g. "更新文件1"
    bool operator==(const ConfigPair&) const = default;
};

// One stored configuration: a `dzwj` row (without its id) and its `bjcol` rows in order.
// Texts are UTF-8 here; the database holds them as CP936 bytes. Settings sheet cells are (col,row).
struct ConfigRecord {
    std::string name;               // Edit_CON_NAME
    std::string bjwj;               // Edit_File_name1, full path
    int sheet1 = 0;                 // SheetEdit1
    std::string dzwj;               // Edit_File_name2, full path
    int sheet2 = 0;                 // SheetEdit2
    std::string bj_type;            // (2,1) text: the mode
    std::string qy_chg_type;        // (2,2) text: the region action
    int bj_row_star = 0;            // (2,4)
    int bj_row_end = 0;             // (3,4)
    int dz_row_star = 0;            // (2,5)
    int dz_row_end = 0;             // (3,5)
    int bj_gjzd_1 = 0;              // (2,6)
    int bj_gjzd_2 = 0;              // (3,6)
    int dz_gjzd_1 = 0;              // (2,7)
    int dz_gjzd_2 = 0;              // (3,7)
    TColor color_noeq = 0;          // background of (2,8); system colours are stored as RGB
    TColor color_noin = 0;          // background of (2,9)
    TColor color_eq = 0;            // background of (2,10)
    std::vector<ConfigPair> pairs;  // rows 13 .. RowCount-1, in sheet order
    bool operator==(const ConfigRecord&) const = default;
};

// A `dzwj` row as the configuration menu lists it (UTF-8).
struct ConfigListEntry {
    std::string id;
    std::string name;
};

// The configuration database "Pelsora.con": the connection ZConnection_SYS and the reads and writes
// of `dzwj`, `bjcol` and `sysset`. Every SQL text binds its values. Database failures are thrown as
// EFileError carrying SQLite's own message.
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

    // "select id,name from dzwj", in the order returned.
    std::vector<ConfigListEntry> ListConfigs();

    SQLite::Database& Handle() { return *db_; }

  private:
    explicit ConfigDatabase(std::unique_ptr<SQLite::Database> db);
    std::unique_ptr<SQLite::Database> db_;
};

// UTF-8 <-> the CP936 bytes stored in the database.
std::string ToStored(const std::string& utf8);
std::string FromStored(const std::string& bytes);

}  // namespace pelsora
