#include "config/config_db.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <cmath>
#include <optional>
#include <string_view>

#include "platform/codepage.h"
#include "platform/file_error.h"

namespace pelsora {
namespace {

// Another program holding a write lock (an open editor of the file) gets a short grace period
// before the command reports "database is locked".
constexpr int kBusyTimeoutMs = 2000;

// The fields of `dzwj` after `id`, in the order the save writes them.
constexpr const char* kUpdateDzwj =
    "update dzwj set id=?, name=?, bjwj=?, sheet1=?, dzwj=?, sheet2=?, bj_type=?, qy_chg_type=?, "
    "bj_row_star=?, bj_row_end=?, dz_row_star=?, dz_row_end=?, bj_gjzd_1=?, bj_gjzd_2=?, dz_gjzd_1=?, "
    "dz_gjzd_2=?, color_noeq=?, color_noin=?, color_eq=? where id=?";
constexpr const char* kInsertDzwj =
    "insert into dzwj (id, name, bjwj, sheet1, dzwj, sheet2, bj_type, qy_chg_type, bj_row_star, "
    "bj_row_end, dz_row_star, dz_row_end, bj_gjzd_1, bj_gjzd_2, dz_gjzd_1, dz_gjzd_2, color_noeq, "
    "color_noin, color_eq) values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)";

constexpr const char* kCreateTables = R"sql(
create table if not exists dzwj (
    id text primary key, name text, bjwj text, sheet1 integer, dzwj text, sheet2 integer,
    bj_type text, qy_chg_type text, bj_row_star integer, bj_row_end integer, dz_row_star integer,
    dz_row_end integer, bj_gjzd_1 integer, bj_gjzd_2 integer, dz_gjzd_1 integer, dz_gjzd_2 integer,
    color_noeq integer, color_noin integer, color_eq integer);
create table if not exists bjcol (fid text, bj_fieldcol text, dz_fieldcol text, cltype text);
create index if not exists bjcol_fid on bjcol (fid);
create table if not exists sysset (
    id text primary key, csmc text, csz text, qdf text, len integer, rqgs text, lrq text);
)sql";

// The comparison options live in tables of their own, so that the tables of earlier versions keep
// their columns and those versions read a database written here as before. A configuration without a
// `dzwjopt` row compares exactly; a pair without a `bjcoltol` row has no tolerance of its own (`pair`
// is the pair's index among the configuration's `bjcol` rows, from 0). user_version records the schema:
// 0 before the option tables, 1 with them, 2 once `dzwjopt` has the region alignment columns (added to
// a table of version 1, whose readers take its columns by name and so read past them; a NULL there
// reads as off). The column noin_mark_only (rows without a partner marked, never appended) is added the
// same way; a configuration without it appends them as before. So are formulas (比较公式) and
// color_formula (the mark of a formula difference, NULL for the default colour).
constexpr int kSchemaVersion = 2;
constexpr const char* kCreateOptionTables = R"sql(
create table if not exists dzwjopt (
    fid text primary key, ignore_width integer, ignore_case integer, trim integer, ignore_space integer,
    by_value integer, abs_tol real, rel_tol real, align_rows integer, align_columns integer);
create table if not exists bjcoltol (fid text, pair integer, abs_tol real, rel_tol real);
create index if not exists bjcoltol_fid on bjcoltol (fid);
)sql";
constexpr const char* kAlignmentColumns[] = {"align_rows", "align_columns"};
constexpr const char* kAddedOptionColumns[] = {"align_rows", "align_columns", "noin_mark_only", "formulas",
                                               "color_formula"};

// A configuration of whole workbooks has a `dzwjbook` row (its title row and key) and its sheet pairs in
// `dzwjbookpair`, in rowid order; names there are UTF-8, as a sheet name may hold any character. The
// tables are made by the first save of such a configuration (user_version 3); a database that never
// stored one keeps the schema of version 2, and earlier versions read past the tables.
constexpr int kWorkbookSchemaVersion = 3;
constexpr int64_t kLastSheetRow = 1048576;
constexpr const char* kCreateWorkbookTables = R"sql(
create table if not exists dzwjbook (fid text primary key, header_row integer, key_columns text);
create table if not exists dzwjbookpair (fid text, name1 text, name2 text);
create index if not exists dzwjbookpair_fid on dzwjbookpair (fid);
)sql";

bool HasColumn(SQLite::Database& db, const char* table, const char* column) {
    SQLite::Statement q(db, "select 1 from pragma_table_info(?) where name=?");
    q.bind(1, table);
    q.bind(2, column);
    return q.executeStep();
}

// Runs f, turning SQLite's exceptions into the file layers' error with SQLite's message.
template <typename F>
auto Guarded(F&& f) -> decltype(f()) {
    try {
        return f();
    } catch (const SQLite::Exception& e) {
        throw DatabaseError(e.what(), e.getExtendedErrorCode());
    }
}

std::unique_ptr<SQLite::Database> OpenDatabase(const std::string& path, int flags) {
    return Guarded([&] {
        auto db = std::make_unique<SQLite::Database>(path, flags, kBusyTimeoutMs);
        // Opening is lazy in SQLite; reading the schema makes a damaged file fail now.
        db->execAndGet("select count(*) from sqlite_master");
        return db;
    });
}

std::string Text(SQLite::Statement& q, const char* field) {
    return FromStored(q.getColumn(field).getString());
}

int Int(SQLite::Statement& q, const char* field) {
    return q.getColumn(field).getInt();
}

TColor Color(SQLite::Statement& q, const char* field) {
    return static_cast<TColor>(q.getColumn(field).getInt64());
}

}  // namespace

TFileErrorKind DatabaseErrorKind(int sqliteCode) {
    switch (sqliteCode & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return TFileErrorKind::DatabaseBusy;
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return TFileErrorKind::DatabaseReadOnly;
        case SQLITE_NOMEM:
            return TFileErrorKind::OutOfMemory;
        case SQLITE_FULL:
            return TFileErrorKind::SaveFailed;
        default:
            return TFileErrorKind::DatabaseDamaged;
    }
}

EFileError DatabaseError(const std::string& sqliteMessage, int sqliteCode) {
    return EFileError(TText("%1 (SQLite %2)", {sqliteMessage, sqliteCode}), DatabaseErrorKind(sqliteCode));
}

std::string ToStored(const std::string& utf8) {
    return Codepage::FromUnicode(Utf8ToUtf16(utf8));
}

std::string FromStored(const std::string& bytes) {
    return Utf16ToUtf8(Codepage::ToUnicode(bytes));
}

ConfigDatabase::ConfigDatabase(const std::string& path) : db_(OpenDatabase(path, SQLite::OPEN_READWRITE)) {}

ConfigDatabase::ConfigDatabase(std::unique_ptr<SQLite::Database> db) : db_(std::move(db)) {}
ConfigDatabase::~ConfigDatabase() = default;
ConfigDatabase::ConfigDatabase(ConfigDatabase&&) noexcept = default;
ConfigDatabase& ConfigDatabase::operator=(ConfigDatabase&&) noexcept = default;

ConfigDatabase ConfigDatabase::Create(const std::string& path) {
    ConfigDatabase db(OpenDatabase(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE));
    db.CreateTables();
    return db;
}

void ConfigDatabase::CreateTables() {
    Guarded([&] { db_->exec(kCreateTables); });
}

int ConfigDatabase::SchemaVersion() {
    return Guarded([&] { return db_->execAndGet("pragma user_version").getInt(); });
}

void ConfigDatabase::PutCounter(const std::string& id, const std::string& csz, const std::string& qdf,
                                int len, const std::string& rqgs, const std::string& lrq) {
    Guarded([&] {
        SQLite::Transaction transaction(*db_, SQLite::TransactionBehavior::IMMEDIATE);
        SQLite::Statement del(*db_, "delete from sysset where id=?");
        del.bind(1, ToStored(id));
        del.exec();
        SQLite::Statement ins(*db_, "insert into sysset (id, csz, qdf, len, rqgs, lrq) values (?,?,?,?,?,?)");
        ins.bind(1, ToStored(id));
        ins.bind(2, ToStored(csz));
        ins.bind(3, ToStored(qdf));
        ins.bind(4, len);
        ins.bind(5, ToStored(rqgs));
        ins.bind(6, ToStored(lrq));
        ins.exec();
        transaction.commit();
    });
}

void ConfigDatabase::SaveConfig(const std::string& id, const ConfigRecord& r) {
    if (id.empty())
        throw EFileError(kMsgNoCurrentConfig, TFileErrorKind::SaveFailed);
    // Stored files rely on CP936, so the storage stays; a path it cannot hold is refused instead.
    for (const std::string* path : {&r.bjwj, &r.dzwj})
        if (FromStored(ToStored(*path)) != *path)
            throw EFileError(TR_FORM("Engine", "文件路径“%1”含有无法以GBK编码保存的字符，请使用其他路径"),
                             {*path}, TFileErrorKind::SaveFailed);
    const std::string storedId = ToStored(id);
    Guarded([&] {
        SQLite::Transaction transaction(*db_, SQLite::TransactionBehavior::IMMEDIATE);

        SQLite::Statement select(*db_, "select * from dzwj where id=?");
        select.bind(1, storedId);
        const bool exists = select.executeStep();
        select.reset();

        SQLite::Statement write(*db_, exists ? kUpdateDzwj : kInsertDzwj);
        int n = 0;
        write.bind(++n, storedId);
        write.bind(++n, ToStored(r.name));
        write.bind(++n, ToStored(r.bjwj));
        write.bind(++n, r.sheet1);
        write.bind(++n, ToStored(r.dzwj));
        write.bind(++n, r.sheet2);
        write.bind(++n, ToStored(r.bj_type));
        write.bind(++n, ToStored(r.qy_chg_type));
        for (int v : {r.bj_row_star, r.bj_row_end, r.dz_row_star, r.dz_row_end, r.bj_gjzd_1, r.bj_gjzd_2,
                      r.dz_gjzd_1, r.dz_gjzd_2})
            write.bind(++n, v);
        for (TColor c : {r.color_noeq, r.color_noin, r.color_eq})
            write.bind(++n, static_cast<int64_t>(ColorToRGB(c)));
        if (exists)
            write.bind(++n, storedId);
        write.exec();

        SQLite::Statement del(*db_, "delete from bjcol where fid=?");
        del.bind(1, storedId);
        del.exec();

        SQLite::Statement insert(
            *db_, "insert into bjcol (fid, bj_fieldcol, dz_fieldcol, cltype) values (?,?,?,?)");
        for (const ConfigPair& p : r.pairs) {
            insert.bind(1, storedId);
            insert.bind(2, ToStored(p.bj_fieldcol));
            insert.bind(3, ToStored(p.dz_fieldcol));
            insert.bind(4, ToStored(p.cltype));
            insert.exec();
            insert.reset();
        }
        SaveOptions(storedId, r);
        SaveWorkbookSetup(storedId, r);
        transaction.commit();
    });
}

std::optional<ConfigRecord> ConfigDatabase::LoadConfig(const std::string& id) {
    const std::string storedId = ToStored(id);
    return Guarded([&]() -> std::optional<ConfigRecord> {
        // One read transaction, so the `dzwj` row and its pair rows come from the same state.
        SQLite::Transaction transaction(*db_);
        SQLite::Statement q(*db_, "select * from dzwj where id=?");
        q.bind(1, storedId);
        if (!q.executeStep())
            return std::nullopt;
        ConfigRecord r;
        r.name = Text(q, "name");
        r.bjwj = Text(q, "bjwj");
        r.sheet1 = Int(q, "sheet1");
        r.dzwj = Text(q, "dzwj");
        r.sheet2 = Int(q, "sheet2");
        r.bj_type = Text(q, "bj_type");
        r.qy_chg_type = Text(q, "qy_chg_type");
        r.bj_row_star = Int(q, "bj_row_star");
        r.bj_row_end = Int(q, "bj_row_end");
        r.dz_row_star = Int(q, "dz_row_star");
        r.dz_row_end = Int(q, "dz_row_end");
        r.bj_gjzd_1 = Int(q, "bj_gjzd_1");
        r.bj_gjzd_2 = Int(q, "bj_gjzd_2");
        r.dz_gjzd_1 = Int(q, "dz_gjzd_1");
        r.dz_gjzd_2 = Int(q, "dz_gjzd_2");
        r.color_noeq = Color(q, "color_noeq");
        r.color_noin = Color(q, "color_noin");
        r.color_eq = Color(q, "color_eq");

        // Pair rows come back in insertion order: a plain rowid table (or an index on fid) yields
        // equal fids in rowid order, and a save always inserts a configuration's rows afresh.
        SQLite::Statement pairs(*db_, "select * from bjcol where fid=?");
        pairs.bind(1, storedId);
        while (pairs.executeStep())
            r.pairs.push_back(
                {Text(pairs, "bj_fieldcol"), Text(pairs, "dz_fieldcol"), Text(pairs, "cltype")});
        LoadOptions(storedId, r);
        LoadWorkbookSetup(storedId, r);
        transaction.commit();
        return r;
    });
}

void ConfigDatabase::SaveOptions(const std::string& storedId, const ConfigRecord& r) {
    db_->exec(kCreateOptionTables);
    for (const char* column : kAddedOptionColumns) {
        if (!HasColumn(*db_, "dzwjopt", column))
            db_->exec(std::string("alter table dzwjopt add column ") + column + " integer");
    }
    if (SchemaVersion() < kSchemaVersion)
        db_->exec("pragma user_version = " + std::to_string(kSchemaVersion));
    SQLite::Statement delOptions(*db_, "delete from dzwjopt where fid=?");
    delOptions.bind(1, storedId);
    delOptions.exec();
    SQLite::Statement delTolerances(*db_, "delete from bjcoltol where fid=?");
    delTolerances.bind(1, storedId);
    delTolerances.exec();

    const TCompareOptions& o = r.options;
    const bool ownFormulaColor = r.color_formula != kDefaultFormulaColor;
    if (o != TCompareOptions{} || r.alignment != TRegionAlignment{} || r.noin_mark_only || ownFormulaColor) {
        SQLite::Statement insert(*db_,
                                 "insert into dzwjopt (fid, ignore_width, ignore_case, trim, ignore_space, "
                                 "by_value, abs_tol, rel_tol, align_rows, align_columns, noin_mark_only, "
                                 "formulas, color_formula) values (?,?,?,?,?,?,?,?,?,?,?,?,?)");
        int n = 0;
        insert.bind(++n, storedId);
        for (bool on : {o.IgnoreWidth, o.IgnoreCase, o.Trim, o.IgnoreSpace, o.ByValue})
            insert.bind(++n, on ? 1 : 0);
        insert.bind(++n, o.Tolerance.Abs);
        insert.bind(++n, o.Tolerance.Rel);
        for (bool on : {r.alignment.Rows, r.alignment.Columns, r.noin_mark_only, o.Formulas})
            insert.bind(++n, on ? 1 : 0);
        if (ownFormulaColor)
            insert.bind(++n, static_cast<int64_t>(r.color_formula));
        else
            insert.bind(++n);
        insert.exec();
    }
    SQLite::Statement insert(*db_, "insert into bjcoltol (fid, pair, abs_tol, rel_tol) values (?,?,?,?)");
    for (size_t i = 0; i < r.pairs.size(); ++i) {
        if (!r.pairs[i].tolerance)
            continue;
        insert.bind(1, storedId);
        insert.bind(2, static_cast<int64_t>(i));
        insert.bind(3, r.pairs[i].tolerance->Abs);
        insert.bind(4, r.pairs[i].tolerance->Rel);
        insert.exec();
        insert.reset();
    }
}

void ConfigDatabase::LoadOptions(const std::string& storedId, ConfigRecord& r) {
    // A database of an earlier version has no option tables and is left as it is.
    if (!db_->tableExists("dzwjopt") || !db_->tableExists("bjcoltol"))
        return;
    // Tolerances as the settings sheet reads them: finite and not negative, anything else 0.
    auto tolerance = [](SQLite::Statement& q, const char* field) {
        const double v = q.getColumn(field).getDouble();
        return std::isfinite(v) && v > 0 ? v : 0.0;
    };
    SQLite::Statement q(*db_, "select * from dzwjopt where fid=?");
    q.bind(1, storedId);
    if (q.executeStep()) {
        TCompareOptions& o = r.options;
        o.IgnoreWidth = Int(q, "ignore_width") != 0;
        o.IgnoreCase = Int(q, "ignore_case") != 0;
        o.Trim = Int(q, "trim") != 0;
        o.IgnoreSpace = Int(q, "ignore_space") != 0;
        o.ByValue = Int(q, "by_value") != 0;
        o.Tolerance = {tolerance(q, "abs_tol"), tolerance(q, "rel_tol")};
        // A table of version 1 has no alignment columns.
        auto column = [&](const char* name) -> std::optional<SQLite::Column> {
            for (int i = 0; i < q.getColumnCount(); ++i)
                if (std::string_view(q.getColumnName(i)) == name)
                    return q.getColumn(i);
            return std::nullopt;
        };
        auto on = [&](const char* name) {
            const std::optional<SQLite::Column> c = column(name);
            return c && c->getInt() != 0;
        };
        r.alignment = {on(kAlignmentColumns[0]), on(kAlignmentColumns[1])};
        r.noin_mark_only = on("noin_mark_only");
        o.Formulas = on("formulas");
        if (const std::optional<SQLite::Column> c = column("color_formula"); c && !c->isNull())
            r.color_formula = static_cast<TColor>(c->getInt64());
    }
    SQLite::Statement pairs(*db_, "select * from bjcoltol where fid=?");
    pairs.bind(1, storedId);
    while (pairs.executeStep()) {
        const int64_t i = pairs.getColumn("pair").getInt64();
        if (i >= 0 && static_cast<uint64_t>(i) < r.pairs.size())
            r.pairs[static_cast<size_t>(i)].tolerance =
                TTolerance{tolerance(pairs, "abs_tol"), tolerance(pairs, "rel_tol")};
    }
}

void ConfigDatabase::SaveWorkbookSetup(const std::string& storedId, const ConfigRecord& r) {
    const bool tables = db_->tableExists("dzwjbook") && db_->tableExists("dzwjbookpair");
    if (!r.workbook && !tables)
        return;
    if (r.workbook) {
        db_->exec(kCreateWorkbookTables);
        if (SchemaVersion() < kWorkbookSchemaVersion)
            db_->exec("pragma user_version = " + std::to_string(kWorkbookSchemaVersion));
    }
    for (const char* sql : {"delete from dzwjbook where fid=?", "delete from dzwjbookpair where fid=?"}) {
        SQLite::Statement del(*db_, sql);
        del.bind(1, storedId);
        del.exec();
    }
    if (!r.workbook)
        return;
    SQLite::Statement book(*db_, "insert into dzwjbook (fid, header_row, key_columns) values (?,?,?)");
    book.bind(1, storedId);
    book.bind(2, r.workbook->headerRow);
    book.bind(3, r.workbook->key);
    book.exec();
    SQLite::Statement pair(*db_, "insert into dzwjbookpair (fid, name1, name2) values (?,?,?)");
    for (const auto& [name1, name2] : r.workbook->sheetPairs) {
        pair.bind(1, storedId);
        pair.bind(2, name1);
        pair.bind(3, name2);
        pair.exec();
        pair.reset();
    }
}

void ConfigDatabase::LoadWorkbookSetup(const std::string& storedId, ConfigRecord& r) {
    if (!db_->tableExists("dzwjbook") || !db_->tableExists("dzwjbookpair"))
        return;
    SQLite::Statement q(*db_, "select header_row, key_columns from dzwjbook where fid=?");
    q.bind(1, storedId);
    if (!q.executeStep())
        return;
    TWorkbookSetup setup;
    // A title row outside the sheet reads as the first row.
    const int64_t header = q.getColumn(0).getInt64();
    setup.headerRow = header >= 1 && header <= kLastSheetRow ? static_cast<int>(header) : 1;
    setup.key = q.getColumn(1).getString();
    SQLite::Statement pairs(*db_, "select name1, name2 from dzwjbookpair where fid=?");
    pairs.bind(1, storedId);
    while (pairs.executeStep())
        setup.sheetPairs.emplace_back(pairs.getColumn(0).getString(), pairs.getColumn(1).getString());
    r.workbook = std::move(setup);
}

std::vector<ConfigListEntry> ConfigDatabase::ListConfigs() {
    return Guarded([&] {
        std::vector<ConfigListEntry> out;
        SQLite::Statement q(*db_, "select id,name from dzwj");
        while (q.executeStep())
            out.push_back({Text(q, "id"), Text(q, "name")});
        return out;
    });
}

}  // namespace pelsora
