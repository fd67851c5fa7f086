/*
 * Builds message text from a TText value. Each factory sets up a form, its parts, an optional
 * count and whether the form is translated. Chinese() and Said() both render through Fill. Fill
 * fills the placeholders in a single pass and renders nested TText parts recursively, with the
 * same translation or with none.
 */
#include "platform/message_text.h"

#include <algorithm>
#include <cstddef>

namespace pelsora {
namespace {

// form with %1, %2... replaced by the parts and %n by the count, in one pass: a part that holds "%1"
// itself stays as it is.
std::string Fill(const std::string& form, const std::vector<TTextPart>& parts, std::optional<int> count,
                 const TFormTranslation* translation) {
    std::string out;
    out.reserve(form.size());
    for (size_t i = 0; i < form.size(); ++i) {
        if (form[i] == '%' && i + 1 < form.size()) {
            const char next = form[i + 1];
            // Only %1 to %9 that name an existing part are replaced. With two parts, "%3" and a
            // trailing "%" are copied as they are. Replaced text goes to out and is not scanned
            // again.
            if (next >= '1' && next <= '9' && static_cast<size_t>(next - '1') < parts.size()) {
                const TTextPart& part = parts[static_cast<size_t>(next - '1')];
                if (const TText* text = part.Text())
                    out += translation ? text->Said(*translation) : text->Chinese();
                else
                    out += part.Plain();
                ++i;
                continue;
            }
            // %n is replaced only for a Counted text. Otherwise "%n" stays in the output
            // literally.
            if (next == 'n' && count) {
                out += std::to_string(*count);
                ++i;
                continue;
            }
        }
        out += form[i];
    }
    return out;
}

std::string Placeholders(size_t n, const char* between) {
    std::string form;
    // A form has at most nine places. For three parts joined by "\n" the form is "%1\n%2\n%3", and
    // JoinedWith never asks for more than nine.
    for (size_t i = 0; i < n && i < 9; ++i) {
        if (i > 0)
            form += between;
        form += '%';
        form += static_cast<char>('1' + i);
    }
    return form;
}

}  // namespace

TText TText::Counted(const char* form, int count, std::initializer_list<TTextPart> parts) {
    TText text(form, parts);
    text.count_ = count;
    return text;
}

TText TText::AsIs(std::string text) {
    TText t("%1", {TTextPart(std::move(text))});
    t.translated_ = false;
    return t;
}

TText TText::Joined(std::vector<TTextPart> parts) {
    return JoinedWith(std::move(parts), "");
}

TText TText::Lines(std::vector<TTextPart> parts) {
    return JoinedWith(std::move(parts), "\n");
}

TText TText::Listed(const std::vector<TTextPart>& items) {
    if (items.empty())
        return TText(TR_FORM("Engine", "无"));
    // The first item is wrapped in an untranslated "%1" form. Each further item then nests the
    // list so far, so a, b, c becomes ((a、b)、c). The translator's separator replaces the "、" at
    // every level, and rendering recurses once per item.
    TText list("%1", {items.front()});
    list.translated_ = false;
    for (size_t i = 1; i < items.size(); ++i)
        list = TText(TR_FORM("Engine", "%1、%2"), {list, items[i]});
    return list;
}

TText TText::JoinedWith(std::vector<TTextPart> parts, const std::string& between) {
    // A form has nine places: more parts are joined in groups, the groups joined again.
    constexpr size_t kPlaces = 9;
    // Twenty parts become groups of 9, 9 and 2, and those three groups are joined again. The
    // separator is also put between groups, so the string equals a flat join. Each level shrinks
    // the count to about a ninth, which ends the recursion.
    if (parts.size() > kPlaces) {
        std::vector<TTextPart> groups;
        for (size_t at = 0; at < parts.size(); at += kPlaces) {
            const size_t end = std::min(parts.size(), at + kPlaces);
            groups.emplace_back(
                JoinedWith(std::vector<TTextPart>(parts.begin() + static_cast<std::ptrdiff_t>(at),
                                                  parts.begin() + static_cast<std::ptrdiff_t>(end)),
                           between));
        }
        return JoinedWith(std::move(groups), between);
    }
    // With no parts the form is empty, and so is the text.
    const std::string form = Placeholders(parts.size(), between.c_str());
    TText t(form.c_str(), std::move(parts));
    t.translated_ = false;
    return t;
}

bool TText::Empty() const {
    // The whole text is rendered. A text whose parts all render empty counts as empty.
    return Chinese().empty();
}

std::string TText::Chinese() const {
    return Fill(form_, parts_, count_, nullptr);
}

std::string TText::Said(const TFormTranslation& translation) const {
    if (!translation)
        return Chinese();
    // An untranslated form (AsIs or a join) is kept as written. Its parts are still rendered with
    // the translation, through Fill's translation argument.
    const std::string form = translated_ ? translation(form_.c_str(), count_) : form_;
    return Fill(form, parts_, count_, &translation);
}

}  // namespace pelsora
