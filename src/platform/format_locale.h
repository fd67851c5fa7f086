#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace pelsora {

// The built-in number formats whose shown text a spreadsheet takes from the desktop's locale: the
// short date (14) and the short date with time (22). A file stores only their numbers, so the same
// cell reads "2/29/24" on one desktop and "2024/2/29" on another. The East Asian dates (27 to 36,
// 50 to 58) keep the texts of BuiltInNumberFormat, which are those of the Chinese (PRC) desktop.
//
// The text built-in format `index` shows under `locale` (a C library name such as "zh_CN.UTF-8" or
// "en_US"); the text of BuiltInNumberFormat for the C locale, an unknown locale and every other index.
std::u16string_view LocaleBuiltInNumberFormat(uint32_t index, std::string_view locale);

// The built-in formats a locale may show with a text of its own.
inline constexpr uint32_t kLocaleDependentFormats[] = {14, 22};

// The locale of the dates the C library uses now (LC_TIME): what the desktop set once the program
// called setlocale(LC_ALL, ""), as the window system does at start-up; "C" before.
std::string CurrentDateLocale();

}  // namespace pelsora
