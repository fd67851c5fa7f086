#include "xls/container.h"

#include <fcntl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/atomic_file.h"
#include "platform/file_error.h"
#include "platform/gobject_ref.h"
#include "platform/libgsf_init.h"
#include "xls/old_biff.h"

namespace pelsora {

namespace {

// Error codes in the messages: those of structured storage, which users of .xls tools know.
constexpr const char* kCodeFileNotFound = "0x80030002";
constexpr const char* kCodeNotStorage = "0x80030050";
constexpr const char* kCodeWriteFault = "0x8003001D";

[[noreturn]] void Fail(const char* what, const std::string& path, const char* code, TFileErrorKind kind) {
    throw EFileError(TText("%1: \"%2\" (%3)", {TText(what), path, code}), kind);
}

class GErrorHolder {
  public:
    ~GErrorHolder() {
        if (err)
            g_error_free(err);
    }
    GError* err = nullptr;
};

// The child stream "Workbook" of the storage (a new reference); "Book" where there is none (Excel 5.0
// and 95 name their stream so).
GsfInput* OpenWorkbookChild(GsfInfile* storage, const std::string& name) {
    int count = gsf_infile_num_children(storage);
    int workbook = -1;
    int book = -1;
    for (int i = 0; i < count; ++i) {
        const char* child = gsf_infile_name_by_index(storage, i);
        if (!child)
            continue;
        // Compound-file names compare without regard to case.
        if (strcasecmp(child, "Workbook") == 0 && workbook < 0)
            workbook = i;
        else if (strcasecmp(child, "Book") == 0 && book < 0)
            book = i;
    }
    if (workbook < 0)
        workbook = book;
    if (workbook < 0)
        Fail(TR_FORM("Engine", "文件中没有 Workbook 数据流"), name, kCodeFileNotFound,
             TFileErrorKind::NotAWorkbook);
    GsfInput* input = gsf_infile_child_by_index(storage, workbook);
    if (!input)
        Fail(TR_FORM("Engine", "无法打开 Workbook 数据流"), name, kCodeFileNotFound, TFileErrorKind::Damaged);
    return input;
}

// Reads size bytes of input into bytes; false when they do not all arrive.
bool ReadAll(GsfInput* input, std::vector<uint8_t>& bytes, gsf_off_t size) {
    bytes.assign(static_cast<size_t>(size > 0 ? size : 0), 0);
    size_t done = 0;
    while (done < bytes.size()) {
        size_t n = std::min<size_t>(bytes.size() - done, 1 << 20);
        if (!gsf_input_read(input, n, bytes.data() + done))
            return false;
        done += n;
    }
    return true;
}

}  // namespace

std::vector<uint8_t> ReadWorkbookStream(_GsfInfile* storage, const std::string& name) {
    GRef<GsfInput> input(OpenWorkbookChild(storage, name));
    std::vector<uint8_t> bytes;
    if (!ReadAll(input.get(), bytes, gsf_input_size(input.get())))
        Fail(TR_FORM("Engine", "读取 Workbook 数据流失败"), name, kCodeFileNotFound, TFileErrorKind::Damaged);
    return bytes;
}

struct TWorkbookStreamView::Source {
    GRef<GsfInput> file;
    GRef<GsfInfile> storage;
    GRef<GsfInput> stream;
    std::vector<uint8_t> plain;  // a file that is a bare record stream (Excel 2.1 to 4.0)
};

TWorkbookStreamView OpenWorkbookStream(const std::string& path) {
    InitLibgsf();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        Fail(TR_FORM("Engine", "文件不存在"), path, kCodeFileNotFound, TFileErrorKind::Missing);
    auto source = std::make_shared<TWorkbookStreamView::Source>();
    GErrorHolder e1;
    source->file.reset(gsf_input_stdio_new(path.c_str(), &e1.err));
    if (!source->file)
        Fail(TR_FORM("Engine", "无法打开文件"), path, kCodeFileNotFound, KindOfUnrecognisedFile(path));
    // Excel 2.1 to 4.0 wrote the record stream as the file itself, without a compound file around it.
    guint8 head[6] = {};
    gsf_off_t fileSize = gsf_input_size(source->file.get());
    if (fileSize >= 6 && gsf_input_read(source->file.get(), sizeof head, head) &&
        BiffVersionOf({head, sizeof head}) != 0) {
        gsf_input_seek(source->file.get(), 0, G_SEEK_SET);
        if (!ReadAll(source->file.get(), source->plain, fileSize))
            Fail(TR_FORM("Engine", "读取文件失败"), path, kCodeFileNotFound, TFileErrorKind::Damaged);
        TWorkbookStreamView view;
        view.bytes_ = source->plain;
        view.source_ = std::move(source);
        return view;
    }
    gsf_input_seek(source->file.get(), 0, G_SEEK_SET);
    GErrorHolder e2;
    source->storage.reset(gsf_infile_msole_new(source->file.get(), &e2.err));
    if (!source->storage)
        Fail(TR_FORM("Engine", "不是有效的 Excel 文件(复合文档格式)"), path, kCodeNotStorage,
             TFileErrorKind::Damaged);
    source->stream.reset(OpenWorkbookChild(source->storage.get(), path));
    TWorkbookStreamView view;
    gsf_off_t size = gsf_input_size(source->stream.get());
    if (size > 0) {
        // Asked for without a buffer, libgsf reads the whole stream into a block of its own and
        // hands that out.
        const guint8* data = gsf_input_read(source->stream.get(), static_cast<size_t>(size), nullptr);
        if (!data)
            Fail(TR_FORM("Engine", "读取 Workbook 数据流失败"), path, kCodeFileNotFound,
                 TFileErrorKind::Damaged);
        view.bytes_ = std::span<const uint8_t>(data, static_cast<size_t>(size));
    }
    view.source_ = std::move(source);
    return view;
}

std::vector<uint8_t> ReadWorkbookStream(const std::string& path) {
    TWorkbookStreamView view = OpenWorkbookStream(path);
    return {view.Bytes().begin(), view.Bytes().end()};
}

namespace {

// The compound file is built in memory, so nothing reaches the disk before it is complete.
std::vector<uint8_t> BuildCompoundFile(std::span<const uint8_t> stream, const std::string& path) {
    InitLibgsf();
    GRef<GsfOutput> memory(gsf_output_memory_new());
    std::vector<uint8_t> result;
    {
        GRef<GsfOutfile> ole(gsf_outfile_msole_new(memory.get()));
        if (!ole)
            Fail(TR_FORM("Engine", "创建复合文档失败"), path, kCodeWriteFault, TFileErrorKind::SaveFailed);
        GRef<GsfOutput> child(gsf_outfile_new_child(ole.get(), "Workbook", FALSE));
        if (!child)
            Fail("创建 Workbook 数据流失败", path, kCodeWriteFault, TFileErrorKind::SaveFailed);
        bool ok = stream.empty() || gsf_output_write(child.get(), stream.size(), stream.data());
        ok = gsf_output_close(child.get()) && ok;
        ok = gsf_output_close(GSF_OUTPUT(ole.get())) && ok;  // also closes the memory sink
        if (!ok)
            Fail("写入复合文档失败", path, kCodeWriteFault, TFileErrorKind::SaveFailed);
    }
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
    gsf_off_t size = gsf_output_size(memory.get());
    if (!bytes || size <= 0)
        Fail("写入复合文档失败", path, kCodeWriteFault, TFileErrorKind::SaveFailed);
    result.assign(bytes, bytes + size);
    return result;
}

}  // namespace

void WriteWorkbookFile(const std::string& path, std::span<const uint8_t> stream) {
    std::vector<uint8_t> file = BuildCompoundFile(stream, path);

    WriteFileAtomically(path, file);
}

}  // namespace pelsora
