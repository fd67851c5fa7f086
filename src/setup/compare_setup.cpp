/*
 * Tells the modes apart, builds numbers and column references from values or typed text, and makes
 * the stored form of a setup.
 */
#include "setup/compare_setup.h"

#include "platform/codepage.h"
#include "setup/column_reference.h"

namespace pelsora {

TSetupMode SetupModeOf(std::u16string_view mode) {
    if (mode == kModeKeyed)
        return TSetupMode::Keyed;
    if (mode == kModeRegion)
        return TSetupMode::Region;
    return TSetupMode::None;
}

TSetupNumber TSetupNumber::Of(int32_t value) {
    return {value, Utf8ToUtf16(std::to_string(value))};
}

TColumnRef TColumnRef::Of(int32_t col) {
    return {ColumnReference(col), col};
}

TColumnRef TColumnRef::Parse(std::u16string_view text) {
    return {std::u16string(text), ColumnNumber(text)};
}

TCompareSetup TCompareSetup::Stored() const {
    TCompareSetup s = *this;
    for (TSetupFile* file : {&s.File1, &s.File2}) {
        // Each number is rewritten from its value, so a text that was no whole number is stored as
        // 0 with the text "0".
        for (TSetupNumber* n : {&file->FirstRow, &file->LastRow, &file->Key1, &file->Key2})
            *n = TSetupNumber::Of(n->Or0());
        // SettingsRegion rebuilds a region from the numbers when stored settings load.
        file->Region = {};
    }
    return s;
}

}  // namespace pelsora
