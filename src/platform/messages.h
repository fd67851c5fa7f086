#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/message_text.h"

namespace pelsora {

// Message texts (UTF-8) shown by more than one module that do not include each other. Texts of one
// module stay with it; the workbench's and the command-line tool's are in app/messages.h.

// The workbook reader and the grid-document reader: a record header past the end of the stream.
inline constexpr const char* kMsgReadFailed = TR_FORM("Engine", "读取记录失败. 文件无效");

// Both readers: a record whose declared length cannot hold its fixed fields, the id in lower-case
// hexadecimal.
inline TText InvalidRecordText(uint16_t id) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%x", static_cast<unsigned>(id));
    return TText(TR_FORM("Engine", "%1 记录无效"), {std::string(hex)});
}
inline std::string InvalidRecordMessage(uint16_t id) {
    return InvalidRecordText(id).Chinese();
}

// The compare command and the configuration save: no configuration is current.
inline constexpr const char* kMsgNoCurrentConfig =
    TR_FORM("Engine", "没有定义比较配置信息，请先增加或选择一个配置信息！");

}  // namespace pelsora
