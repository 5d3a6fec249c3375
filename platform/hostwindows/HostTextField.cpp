/*
 * Keeps the field's text in one string and mirrors every change into an inner wrapping view, which
 * layout places inside the rounded field with fixed padding.
 */
#include "platform/hostwindows/HostTextField.h"

#include "platform/foundation/Characters.h"

namespace host {

namespace {
constexpr double horizontalPadding = 8;
constexpr double verticalPadding = 6;
}

HostTextField::HostTextField() {
    textView_ = add(std::make_unique<WrappingTextView>());
    layer().cornerRadius = 8;
}

void HostTextField::setText(const std::string& text) {
    text_ = text;
    textView_->setText(text_);
}

void HostTextField::setColors(const uikit::Color& background, const uikit::Color& text) {
    setBackgroundColor(background);
    textView_->setTextColor(text);
}

void HostTextField::insertText(const std::string& text) { setText(text_ + text); }

void HostTextField::deleteBackward() {
    // An empty text stays as it is; otherwise foundation::Characters decides how much one
    // character is.
    if (!text_.empty()) setText(foundation::Characters::dropLast(text_, 1));
}

void HostTextField::layoutSubviews() {
    uikit::View::layoutSubviews();
    // The text view fills the bounds less 8 points on each side and 6 at top and bottom, e.g. a
    // 300×40 field gives a 284×28 text view.
    textView_->setFrame(bounds().insetBy(horizontalPadding, verticalPadding));
}

}  // namespace host
