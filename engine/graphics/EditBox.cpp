// The single-line text-input box: typing, limits, caret, focus and the desktop's text input.
#include "EditBox.h"

#include "Backend.h"
#include "Director.h"
#include "Display.h"
#include "EventDispatcher.h"
#include "EventListener.h"
#include "LayerColor.h"
#include "Renderer.h"
#include "Touch.h"

namespace eng {

// One pointer for the whole program, so at most one box has the keyboard. The static entry points
// act on it and do nothing when it is null.
EditBox* EditBox::focused_ = nullptr;

namespace {

constexpr const char* kBlinkKey = "editbox.blink";

// Length in bytes of the UTF-8 sequence that starts with `lead` (1 for stray continuation bytes).
size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xF0 && lead <= 0xF7) return 4;
    // 0xF8 to 0xFF fail the test above and count as one byte here, which insertTextIntoFocused
    // then drops as broken.
    if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

void setKeyboardShown(const Director& director, bool shown) {
    // The phone's keyboard and the desktop's text events, through the view's backend.
    const Display* view = director.getDisplay();
    if (Backend* backend = view ? view->getBackend() : nullptr) backend->setTextInput(shown);
}

} // namespace

EditBox* EditBox::create(const Size& size, Node* background) {
    return createInitialised<EditBox>(&EditBox::initWithSize, size, background);
}

EditBox::~EditBox() {
    // Keeps the static entry points from reaching a destroyed box.
    if (focused_ == this) focused_ = nullptr;
}

bool EditBox::initWithSize(const Size& size, Node* background) {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(size);
    if (background) {
        const Size s = background->getContentSize();
        background->setAnchorPoint(Vec2(0.5f, 0.5f));
        background->setIgnoreAnchorPointForPosition(false);
        // The two axes scale on their own: a 100 x 50 background in a 300 x 50 box gets factors 3
        // and 1. A background without a size keeps its scale, as there is nothing to divide by.
        if (s.width > 0 && s.height > 0) background->setScale(size.width / s.width, size.height / s.height);
        background->setPosition(size.width / 2, size.height / 2);
        addChild(background, -1);
    }
    highlight_ = LayerColor::create(Color4B(51, 102, 204, 255), 0, fontSize_ * 1.1f);
    highlight_->setVisible(false);
    addChild(highlight_, 0);
    label_ = Label::createWithSystemFont("", fontName_, fontSize_);
    label_->setAnchorPoint(Vec2(0, 0.5f));
    addChild(label_, 1);
    caret_ = LayerColor::create(Color4B::white(), 2, fontSize_ * 1.1f);
    caret_->setVisible(false);
    addChild(caret_, 2);

    TouchListener* touches = TouchListener::create();
    touches->setSwallowTouches(true);
    touches->onTouchBegan = [this](Touch* t) { return onTouchBegan(t); };
    touches->onTouchEnded = [this](Touch* t) { onTouchEnded(t); };
    getDirector()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, this);
    // Must come after the label, caret and highlight are made, as refresh uses the three of them
    // unchecked.
    refresh();
    return true;
}

void EditBox::setText(const std::string& text) {
    text_ = text;
    selected_ = false;
    refresh();
}

void EditBox::setFont(const std::string& name, float size) {
    fontName_ = name;
    fontSize_ = size;
    label_->setSystemFontName(name);
    label_->setSystemFontSize(size);
    // The highlight needs no resizing here: refresh takes its height from the caret's.
    caret_->setContentSize(Size(2, size * 1.1f));
    refresh();
}

void EditBox::setFontColor(const Color4B& color) {
    fontColor_ = color;
    caret_->setColor(Color3B(color.r, color.g, color.b));
    refresh();
}

void EditBox::setPlaceHolder(const std::string& text) {
    placeholder_ = text;
    refresh();
}

void EditBox::setPlaceholderFontColor(const Color4B& color) {
    placeholderColor_ = color;
    refresh();
}

void EditBox::setTextHorizontalAlignment(TextHAlignment alignment) {
    alignment_ = alignment;
    refresh();
}

void EditBox::refresh() {
    const bool showPlaceholder = text_.empty() && !placeholder_.empty();
    label_->setString(showPlaceholder ? placeholder_ : text_);
    label_->setTextColor(showPlaceholder ? placeholderColor_ : fontColor_);
    const Size box = getContentSize();
    // With no text the label may hold the placeholder, whose width must not push the caret along;
    // the caret then stands where the first character will go.
    const float width = text_.empty() ? 0 : label_->getContentSize().width;
    // In a box 200 wide with text 60 wide, x is 12 for left, 70 for centre and 200 - 12 - 60 = 128
    // for right; the caret follows one unit after the text, at 73, 131 or 189.
    float x = kPadding;
    if (alignment_ == TextHAlignment::Center)
        x = (box.width - width) / 2;
    else if (alignment_ == TextHAlignment::Right)
        x = box.width - kPadding - width;
    label_->setPosition(showPlaceholder ? kPadding : x, box.height / 2);
    const Size caret = caret_->getContentSize();
    caret_->setPosition(x + width + 1, (box.height - caret.height) / 2);
    // An empty text has nothing to select, so the flag falls before the highlight's visibility is
    // set from it.
    if (text_.empty()) selected_ = false;
    highlight_->setVisible(selected_);
    highlight_->setContentSize(Size(width + 2, caret.height));
    highlight_->setPosition(x - 1, (box.height - caret.height) / 2);
}

void EditBox::selectAll() {
    selected_ = !text_.empty();
    refresh();
}

// Counts the bytes that start a character: "aé" is three bytes, one of them a continuation, so the
// result is 2.
size_t EditBox::countChars(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text)
        n += isContinuation(c) ? 0 : 1;
    return n;
}

bool EditBox::insertTextIntoFocused(const std::string& text) {
    EditBox* box = focused_;
    if (!box) return false;
    std::string added;
    // Selected text is about to be replaced, so it takes nothing from the length limit.
    size_t count = box->selected_ ? 0 : countChars(box->text_);
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t len = sequenceLength(lead);
        if (i + len > text.size()) break; // a cut-off sequence at the end
        bool whole = true;
        for (size_t k = 1; k < len; ++k)
            whole = whole && isContinuation(static_cast<unsigned char>(text[i + k]));
        // After a broken sequence the scan moves on by one byte, not by the promised length. For
        // the bytes C3 41 the lead C3 is dropped and 41 is read next as "A".
        const std::string ch = text.substr(i, whole ? len : 1);
        i += whole ? len : 1;
        if (!whole || (len == 1 && lead >= 0x80)) continue; // broken UTF-8 is dropped
        if (len == 1 && (lead < 0x20 || lead == 0x7F)) continue;
        if (box->inputMode_ == InputMode::Numeric && !(len == 1 && lead >= '0' && lead <= '9')) continue;
        if (box->maxLength_ > 0 && count >= static_cast<size_t>(box->maxLength_)) break;
        added += ch;
        ++count;
    }
    // True means that a box has the keyboard, not that text was taken. When nothing passed the
    // filters, the selection stays and the delegate isn't called.
    if (added.empty()) return true;
    if (box->selected_) box->text_.clear(); // what is typed takes the selection's place
    box->selected_ = false;
    box->text_ += added;
    box->refresh();
    box->caret_->setVisible(true); // typing restarts the blink
    // Called last, when text, caret and selection already agree, so the delegate sees the finished
    // state.
    if (box->delegate_) box->delegate_->editBoxTextChanged(box, box->text_);
    return true;
}

void EditBox::deleteBackward() {
    EditBox* box = focused_;
    if (!box || box->text_.empty()) return;
    size_t end = box->text_.size();
    // Steps back over continuation bytes to just after the last character's lead byte. In "aé" end
    // goes from 3 to 2 and the erase starts at 1, leaving "a". If no lead byte is found, end
    // reaches 0 and the whole text goes.
    while (end > 0 && isContinuation(static_cast<unsigned char>(box->text_[end - 1])))
        --end;
    box->text_.erase(box->selected_ || end == 0 ? 0 : end - 1);
    box->selected_ = false;
    box->refresh();
    box->caret_->setVisible(true);
    if (box->delegate_) box->delegate_->editBoxTextChanged(box, box->text_);
}

void EditBox::returnPressed() {
    EditBox* box = focused_;
    if (!box) return;
    RefPtr<EditBox> keep(box); // the delegate may remove the box
    if (box->delegate_) box->delegate_->editBoxReturn(box);
    // The delegate may already have closed this box or opened another one, whose keyboard must
    // stay.
    if (focused_ == box) box->closeKeyboard();
}

void EditBox::openKeyboard() {
    if (focused_ == this) return;
    // The other box closes first, so its delegate hears the end of editing before this one's hears
    // the beginning.
    if (focused_) focused_->closeKeyboard();
    focused_ = this;
    setKeyboardShown(*getDirector(), true);
    caret_->setVisible(true);
    schedule([this](float dt) { blink(dt); }, kBlinkSeconds, kBlinkKey);
    if (delegate_) delegate_->editBoxEditingDidBegin(this);
}

void EditBox::closeKeyboard() {
    if (focused_ != this) return;
    dropFocus(true);
}

void EditBox::dropFocus(bool notify) {
    // Cleared before the delegate is called, so a closeKeyboard from within editBoxEditingDidEnd
    // returns at once instead of notifying again.
    focused_ = nullptr;
    selected_ = false;
    highlight_->setVisible(false);
    setKeyboardShown(*getDirector(), false);
    unschedule(kBlinkKey);
    caret_->setVisible(false);
    if (notify && delegate_) delegate_->editBoxEditingDidEnd(this);
}

void EditBox::blink(float) {
    caret_->setVisible(!caret_->isVisible());
}

void EditBox::onExit() {
    // Off the stage the box can't be typed into; its owner is going away, so it hears nothing.
    if (focused_ == this) dropFocus(false);
    Node::onExit();
}

bool EditBox::containsWorldPoint(const Vec2& p) const {
    // Testing in the box's own space keeps the test right when the box or a parent is moved,
    // scaled or turned. The edges count as inside.
    const Vec2 local = convertToNodeSpace(p);
    const Size s = getContentSize();
    return local.x >= 0 && local.y >= 0 && local.x <= s.width && local.y <= s.height;
}

bool EditBox::onTouchBegan(Touch* touch) {
    // A box is out of sight when one of its ancestors is hidden, so its own flag isn't enough.
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    if (containsWorldPoint(touch->getLocation())) return true;
    // A touch elsewhere puts the keyboard away and goes on to what lies there.
    closeKeyboard();
    return false;
}

void EditBox::onTouchEnded(Touch* touch) {
    // A touch that began on the box but was lifted outside it is no tap and changes nothing.
    if (!containsWorldPoint(touch->getLocation())) return;
    if (selected_) {
        selected_ = false; // a tap puts the caret back at the end
        refresh();
    }
    openKeyboard();
}

} // namespace eng
