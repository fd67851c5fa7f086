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

// The numbers of a set-up and the `dzwj` columns that store them, in the order of the columns.
struct TNumberColumn {
    const char* Column;
    TSetupFile TCompareSetup::*File;
    TSetupNumber TSetupFile::*Field;
};
constexpr TNumberColumn kNumberColumns[] = {
    {"bj_row_star", &TCompareSetup::File1, &TSetupFile::FirstRow},
    {"bj_row_end", &TCompareSetup::File1, &TSetupFile::LastRow},
    {"dz_row_star", &TCompareSetup::File2, &TSetupFile::FirstRow},
    {"dz_row_end", &TCompareSetup::File2, &TSetupFile::LastRow},
    {"bj_gjzd_1", &TCompareSetup::File1, &TSetupFile::Key1},
    {"bj_gjzd_2", &TCompareSetup::File1, &TSetupFile::Key2},
    {"dz_gjzd_1", &TCompareSetup::File2, &TSetupFile::Key1},
    {"dz_gjzd_2", &TCompareSetup::File2, &TSetupFile::Key2},
};

// The mark colours and their `dzwj` columns.
struct TColorColumn {
    const char* Column;
    TColor TMarkColors::*Field;
};
constexpr TColorColumn kColorColumns[] = {
    {"color_noeq", &TMarkColors::Differ},
    {"color_noin", &TMarkColors::NoPartner},
    {"color_eq", &TMarkColors::Same},
};

// A text of the set-up (UTF-16) as stored, and back.
std::string Stored16(const std::u16string& text) {
    return ToStored(Utf16ToUtf8(text));
}

std::u16string Text16(SQLite::Statement& q, const char* field) {
    return Utf8ToUtf16(Text(q, field));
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
    for (const std::string* path : {&r.File1.Name, &r.File2.Name})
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
        write.bind(++n, ToStored(r.Name));
        write.bind(++n, ToStored(r.File1.Name));
        write.bind(++n, r.File1.Sheet);
        write.bind(++n, ToStored(r.File2.Name));
        write.bind(++n, r.File2.Sheet);
        write.bind(++n, Stored16(r.Mode));
        write.bind(++n, Stored16(r.RegionAction));
        // A number is stored whole: a text that is no whole number as 0.
        for (const TNumberColumn& c : kNumberColumns)
            write.bind(++n, (r.*c.File.*c.Field).Or0());
        for (const TColorColumn& c : kColorColumns)
            write.bind(++n, static_cast<int64_t>(ColorToRGB(r.Colors.*c.Field)));
        if (exists)
            write.bind(++n, storedId);
        write.exec();

        SQLite::Statement del(*db_, "delete from bjcol where fid=?");
        del.bind(1, storedId);
        del.exec();

        SQLite::Statement insert(
            *db_, "insert into bjcol (fid, bj_fieldcol, dz_fieldcol, cltype) values (?,?,?,?)");
        for (const TSetupPair& p : r.Pairs) {
            insert.bind(1, storedId);
            insert.bind(2, Stored16(p.File1.Text));
            insert.bind(3, Stored16(p.File2.Text));
            insert.bind(4, Stored16(p.Action));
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
        r.Name = Text(q, "name");
        r.File1.Name = Text(q, "bjwj");
        r.File1.Sheet = Int(q, "sheet1");
        r.File2.Name = Text(q, "dzwj");
        r.File2.Sheet = Int(q, "sheet2");
        r.Mode = Text16(q, "bj_type");
        r.RegionAction = Text16(q, "qy_chg_type");
        for (const TNumberColumn& c : kNumberColumns)
            r.*c.File.*c.Field = TSetupNumber::Of(Int(q, c.Column));
        for (const TColorColumn& c : kColorColumns)
            r.Colors.*c.Field = Color(q, c.Column);

        // Pair rows come back in insertion order: a plain rowid table (or an index on fid) yields
        // equal fids in rowid order, and a save always inserts a configuration's rows afresh.
        SQLite::Statement pairs(*db_, "select * from bjcol where fid=?");
        pairs.bind(1, storedId);
        while (pairs.executeStep())
            r.Pairs.push_back({TColumnRef::Parse(Text16(pairs, "bj_fieldcol")),
                               TColumnRef::Parse(Text16(pairs, "dz_fieldcol")), Text16(pairs, "cltype")});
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

    const TCompareOptions& o = r.Options;
    const bool ownFormulaColor = r.Colors.Formula != kDefaultFormulaColor;
    if (o != TCompareOptions{} || r.Alignment != TRegionAlignment{} || r.UnmatchedMarkedOnly ||
        ownFormulaColor) {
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
        for (bool on : {r.Alignment.Rows, r.Alignment.Columns, r.UnmatchedMarkedOnly, o.Formulas})
            insert.bind(++n, on ? 1 : 0);
        if (ownFormulaColor)
            insert.bind(++n, static_cast<int64_t>(r.Colors.Formula));
        else
            insert.bind(++n);
        insert.exec();
    }
    SQLite::Statement insert(*db_, "insert into bjcoltol (fid, pair, abs_tol, rel_tol) values (?,?,?,?)");
    for (size_t i = 0; i < r.Pairs.size(); ++i) {
        if (!r.Pairs[i].Tolerance)
            continue;
        insert.bind(1, storedId);
        insert.bind(2, static_cast<int64_t>(i));
        insert.bind(3, r.Pairs[i].Tolerance->Abs);
        insert.bind(4, r.Pairs[i].Tolerance->Rel);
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
        TCompareOptions& o = r.Options;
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
        r.Alignment = {on(kAlignmentColumns[0]), on(kAlignmentColumns[1])};
        r.UnmatchedMarkedOnly = on("noin_mark_only");
        o.Formulas = on("formulas");
        if (const std::optional<SQLite::Column> c = column("color_formula"); c && !c->isNull())
            r.Colors.Formula = static_cast<TColor>(c->getInt64());
    }
    SQLite::Statement pairs(*db_, "select * from bjcoltol where fid=?");
    pairs.bind(1, storedId);
    while (pairs.executeStep()) {
        const int64_t i = pairs.getColumn("pair").getInt64();
        if (i >= 0 && static_cast<uint64_t>(i) < r.Pairs.size())
            r.Pairs[static_cast<size_t>(i)].Tolerance =
                TTolerance{tolerance(pairs, "abs_tol"), tolerance(pairs, "rel_tol")};
    }
}

void ConfigDatabase::SaveWorkbookSetup(const std::string& storedId, const ConfigRecord& r) {
    const bool tables = db_->tableExists("dzwjbook") && db_->tableExists("dzwjbookpair");
    if (!r.Workbook && !tables)
        return;
    if (r.Workbook) {
        db_->exec(kCreateWorkbookTables);
        if (SchemaVersion() < kWorkbookSchemaVersion)
            db_->exec("pragma user_version = " + std::to_string(kWorkbookSchemaVersion));
    }
    for (const char* sql : {"delete from dzwjbook where fid=?", "delete from dzwjbookpair where fid=?"}) {
        SQLite::Statement del(*db_, sql);
        del.bind(1, storedId);
        del.exec();
    }
    if (!r.Workbook)
        return;
    SQLite::Statement book(*db_, "insert into dzwjbook (fid, header_row, key_columns) values (?,?,?)");
    book.bind(1, storedId);
    book.bind(2, r.Workbook->headerRow);
    book.bind(3, StoredWorkbookKey(r.Workbook->key));
    book.exec();
    SQLite::Statement pair(*db_, "insert into dzwjbookpair (fid, name1, name2) values (?,?,?)");
    for (const auto& [name1, name2] : r.Workbook->sheetPairs) {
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
    setup.key = ParseWorkbookKey(q.getColumn(1).getString());
    SQLite::Statement pairs(*db_, "select name1, name2 from dzwjbookpair where fid=?");
    pairs.bind(1, storedId);
    while (pairs.executeStep())
        setup.sheetPairs.emplace_back(pairs.getColumn(0).getString(), pairs.getColumn(1).getString());
    r.Workbook = std::move(setup);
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
