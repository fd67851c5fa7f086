#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

// Marks a message form (Chinese, with %1, %2... where its parts go) for the translation: lupdate reads
// it as QT_TRANSLATE_NOOP (scripts/translations names it with -tr-function-alias), the compiler as the
// literal. The context is "Engine", the one of every text the workbench and the file layers say.
#define TR_FORM(context, form) form
// A form naming a count with "%n": the translation has a form for one and one for more.
#define TR_COUNT_FORM(context, form) form

namespace pelsora {

class TText;

// A part put into a form: a string said as it is (a file name, a number, the text searched for: never
// translated), or a text of its own, translated as the form around it.
class TTextPart {
  public:
    TTextPart(std::string plain) : plain_(std::move(plain)) {}  // NOLINT: a string is a part as it is
    TTextPart(const char* plain) : plain_(plain ? plain : "") {}
    template <typename N, typename = std::enable_if_t<std::is_integral_v<N> && !std::is_same_v<N, bool> &&
                                                      !std::is_same_v<N, char>>>
    TTextPart(N number) : plain_(std::to_string(number)) {}
    TTextPart(const TText& text);  // NOLINT: a text put into another

    const std::string& Plain() const { return plain_; }
    const TText* Text() const { return text_.get(); }

  private:
    std::string plain_;
    std::shared_ptr<const TText> text_;
};

// The translation of a form (UTF-8 in, UTF-8 out): the form itself when there is none. count is the
// count of a form with "%n", else nullopt.
using TFormTranslation = std::function<std::string(const char* form, std::optional<int> count)>;

// A message as a value: its form, as written where the message is composed (Chinese, the program's
// own language), and the parts that go into it. Said in Chinese (Chinese(): logs, what()) or in another
// language (Said(): the window's and pelsora-cli's), the form is translated first and the parts are
// put in afterwards, so a part is never taken for words of the message.
class TText {
  public:
    TText() = default;
    // A form without parts: a message constant marked with TR_FORM where it is defined.
    TText(const char* form) : form_(form ? form : "") {}  // NOLINT: a marked constant is a text
    // form: a literal marked with TR_FORM where it is written; parts for %1, %2... in order.
    TText(const char* form, std::initializer_list<TTextPart> parts)
        : form_(form ? form : ""), parts_(parts) {}
    TText(const char* form, std::vector<TTextPart> parts)
        : form_(form ? form : ""), parts_(std::move(parts)) {}
    // A form with "%n" for count things (%n becomes the count's digits), and parts for %1, %2...
    static TText Counted(const char* form, int count, std::initializer_list<TTextPart> parts = {});
    // A text said as it is in every language (a library's own message, a text composed before it was a
    // value): no form of it is translated.
    static TText AsIs(std::string text);
    // The texts one after another, each said on its own.
    static TText Joined(std::vector<TTextPart> parts);
    // The texts one line each.
    static TText Lines(std::vector<TTextPart> parts);
    // The texts as a list, "、" between each two (a translation has its own separator); "无" for none.
    static TText Listed(const std::vector<TTextPart>& items);
    // The texts with between (no words: "\r", "\n") between each two; any number of them.
    static TText JoinedWith(std::vector<TTextPart> parts, const std::string& between);

    bool Empty() const;
    const std::string& Form() const { return form_; }
    const std::vector<TTextPart>& Parts() const { return parts_; }
    std::optional<int> Count() const { return count_; }

    // The text in the program's own language: the forms as written.
    std::string Chinese() const;
    // The text with every form (this one's and its parts') translated by translation.
    std::string Said(const TFormTranslation& translation) const;

  private:
    std::string form_;
    std::vector<TTextPart> parts_;
    std::optional<int> count_;
    bool translated_ = true;  // false for AsIs and the joins: the form is no words of a language
};

inline TTextPart::TTextPart(const TText& text) : text_(std::make_shared<const TText>(text)) {}

}  // namespace pelsora
