// Creates the configuration database "Pelsora.con" with its three tables, the "pzid" counter and one
// demo configuration comparing the two example workbooks. An existing database is left as it is.
//   make_demo_db DATABASE FILE1.xls FILE2.xls
// The database lies in the program directory. Workbooks inside that directory are stored relative to
// it (examples/stock_begin.xls), so a moved or installed program still finds its examples; the
// program resolves such paths against its own directory. Workbooks elsewhere are stored absolute.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>

#include "config/config_db.h"
#include "config/config_id.h"
#include "platform/atomic_file.h"

namespace {

namespace fs = std::filesystem;

// The demo's ID; the counter starts after it, so the first added configuration gets 000002.
constexpr const char* kDemoId = "000001";

std::string StoredPath(const fs::path& file, const fs::path& programDir) {
    const fs::path absolute = fs::absolute(file).lexically_normal();
    const fs::path relative = absolute.lexically_relative(programDir);
    if (relative.empty() || *relative.begin() == "..")
        return absolute.string();
    return relative.string();
}

using pelsora::TColumnRef;
using pelsora::TSetupNumber;

pelsora::ConfigRecord DemoConfiguration(const std::string& file1, const std::string& file2) {
    pelsora::ConfigRecord r;
    r.Name = "示例配置";
    r.File1.Name = file1;
    r.File2.Name = file2;
    r.Mode = u"列式比较";
    // Row 1 holds the column titles; file 1 has 30 items, file 2 31.
    r.File1.FirstRow = TSetupNumber::Of(2);
    r.File1.LastRow = TSetupNumber::Of(31);
    r.File2.FirstRow = TSetupNumber::Of(2);
    r.File2.LastRow = TSetupNumber::Of(32);
    r.File1.Key1 = TSetupNumber::Of(1);  // 编号
    r.File2.Key1 = TSetupNumber::Of(1);
    // The settings sheet's colours after a reset.
    r.Colors.Differ = 0x0092FFFF;
    r.Colors.NoPartner = 0x00FFCC99;
    r.Colors.Same = 0x0098F887;
    // The first pair's action belongs to file 1: items only file 2 has are appended to file 1. An
    // appended row carries its key and its pair columns, so every column of an item is a pair: an item
    // appended to file 1 has its 规格 and 单位 too.
    r.Pairs = {{TColumnRef::Parse(u"2-B"), TColumnRef::Parse(u"2-B"), u"文件1设置颜色"},
               {TColumnRef::Parse(u"3-C"), TColumnRef::Parse(u"3-C"), u"文件1设置颜色"},
               {TColumnRef::Parse(u"4-D"), TColumnRef::Parse(u"4-D"), u"文件1设置颜色"},
               {TColumnRef::Parse(u"5-E"), TColumnRef::Parse(u"5-E"), u"文件1比对并设置颜色"},
               {TColumnRef::Parse(u"6-F"), TColumnRef::Parse(u"6-F"), u"文件1设置颜色"}};
    return r;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: make_demo_db DATABASE FILE1.xls FILE2.xls\n");
        return 2;
    }
    const fs::path target = argv[1];
    std::error_code ec;
    if (fs::exists(target, ec))
        return 0;
    // Built under a temporary name and renamed when complete, so an interrupted build leaves no
    // half-made database behind.
    try {
        pelsora::WriteFileAtomically(target.string(), [&](int, const std::string& temp) {
            pelsora::ConfigDatabase db = pelsora::ConfigDatabase::Create(temp);
            db.PutCounter(pelsora::kConfigIdCounter, "1", "", 6, "");
            const fs::path programDir = fs::absolute(target).lexically_normal().parent_path();
            db.SaveConfig(
                kDemoId, DemoConfiguration(StoredPath(argv[2], programDir), StoredPath(argv[3], programDir)));
            return true;
        });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_demo_db: %s\n", e.what());
        return 1;
    }
    std::printf("make_demo_db: wrote %s\n", target.string().c_str());
    return 0;
}
