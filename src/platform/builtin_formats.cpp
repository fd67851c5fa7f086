#include "platform/builtin_formats.h"

namespace pelsora {

std::u16string_view BuiltInNumberFormat(uint32_t index) {
    static const char16_t* const kTexts[59] = {
        u"General",
        u"0",
        u"0.00",
        u"#,##0",
        u"#,##0.00",
        u"\"$\"#,##0_);(\"$\"#,##0)",
        u"\"$\"#,##0_);[Red](\"$\"#,##0)",
        u"\"$\"#,##0.00_);(\"$\"#,##0.00)",
        u"\"$\"#,##0.00_);[Red](\"$\"#,##0.00)",
        u"0%",
        u"0.00%",
        u"0.00E+00",
        u"# ?/?",
        u"# ?\?/?\?",  // escaped: "??/" would be a trigraph
        u"M/D/YY",
        u"D-MMM-YY",
        u"D-MMM",
        u"MMM-YY",
        u"h:mm AM/PM",
        u"h:mm:ss AM/PM",
        u"h:mm",
        u"h:mm:ss",
        u"M/D/YY h:mm",
        u"",
        u"",
        u"",
        u"",  // 23 to 26
        // 27 to 36 and 50 to 58: the East Asian dates and times, as the Chinese (PRC) versions name them.
        u"yyyy\"年\"m\"月\"",
        u"m\"月\"d\"日\"",
        u"m\"月\"d\"日\"",
        u"m-d-yy",
        u"yyyy\"年\"m\"月\"d\"日\"",
        u"h\"时\"mm\"分\"",
        u"h\"时\"mm\"分\"ss\"秒\"",
        u"上午/下午h\"时\"mm\"分\"",
        u"上午/下午h\"时\"mm\"分\"ss\"秒\"",
        u"yyyy\"年\"m\"月\"",
        u"_(#,##0_);(#,##0)",
        u"_(#,##0_);[Red](#,##0)",
        u"_(#,##0.00_);(#,##0.00)",
        u"_(#,##0.00_);[Red](#,##0.00)",
        u"_\"$\"*#,##0_);_(\"$\"*(#,##0);_(\"$\"*\"-\"_);_(@_)",
        u"_(*#,##0_);_(*(#,##0);_(*\"-\"_);_(@_)",
        u"_(\"$\"*#,##0.00_);_(\"$\"*(#,##0.00);_(\"$\"*\"-\"??_);_(@_)",
        u"_(*#,##0.00_);_(*(#,##0.00);_(*\"-\"??_);_(@_)",
        u"mm:ss",
        u"[h]:mm:ss",
        u"mm:ss.0",
        u"##0.0E+0",
        u"@",
        u"yyyy\"年\"m\"月\"",
        u"m\"月\"d\"日\"",
        u"yyyy\"年\"m\"月\"",
        u"m\"月\"d\"日\"",
        u"m\"月\"d\"日\"",
        u"上午/下午h\"时\"mm\"分\"",
        u"上午/下午h\"时\"mm\"分\"ss\"秒\"",
        u"yyyy\"年\"m\"月\"",
        u"m\"月\"d\"日\"",
    };
    return index < 59 ? kTexts[index] : u"";
}

}  // namespace pelsora
