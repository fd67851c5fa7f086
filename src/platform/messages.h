#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace pelsora {

// Message texts (UTF-8) shown by more than one module that do not include each other. Texts of one
// module stay with it; the workbench's and the command-line tool's are in app/messages.h.

// The workbook reader and the grid-document reader: a record header past the end of the stream.
inline constexpr const char* kMsgReadFailed = "读取记录失败. 文件无效";

// Both readers: a record whose declared length cannot hold its fixed fields, the id in lower-case
// hexadecimal.
inline std::string InvalidRecordMessage(uint16_t id) {
    char message[32];
    std::snprintf(message, sizeof message, "0x%x 记录无效", static_cast<unsigned>(id));
    return message;
}

// The compare command and the configuration save: no configuration is current.
inline constexpr const char* kMsgNoCurrentConfig = "没有定义比较配置信息，请先增加或选择一个配置信息！";

}  // namespace pelsora
