// A single-line text-input box: background, text or placeholder, a blinking caret while it has the
// keyboard, length and input-mode limits, and a delegate told of editing and of the return key.
#pragma once

#include "ClipNode.h"
#include "Label.h"

#include <string>

namespace eng {

class EditBox;
class Label;
class LayerColor;
class Touch;

class EditBoxDelegate {
  public:
    virtual ~EditBoxDelegate() = default;
    virtual void editBoxEditingDidBegin(EditBox* box) {}
    virtual void editBoxEditingDidEnd(EditBox* box) {}
    virtual void editBoxTextChanged(EditBox* box, const std::string& text) {}
    virtual void editBoxReturn(EditBox* box) {}
};

// A text longer than the box stays inside it (a clip node of its own size).
class EditBox : public ClipNode {
  public:
    // Values as the phone's keyboards know them.
    enum class InputMode {
        Any = 0,
        EmailAddress = 1,
        Numeric = 2,
        PhoneNumber = 3,
        Url = 4,
        Decimal = 5,
        SingleLine = 6
    };
    enum class ReturnType { Default = 0, Done = 1, Send = 2, Search = 3, Go = 4 };

    static constexpr float kPadding = 12.0f;     // between the box's edges and the text
    static constexpr float kBlinkSeconds = 0.5f; // the caret's on and off time

    // The background (may be null) is stretched to `size`; the box is anchored at its centre.
    static EditBox* create(const Size& size, Node* background);
    ~EditBox() override;

    void setText(const std::string& text); // as given: neither the length limit nor the mode applies
    const std::string& getText() const { return text_; }
    void setFont(const std::string& name, float size);
    void setFontColor(const Color4B& color);
    void setPlaceHolder(const std::string& text);
    const std::string& getPlaceHolder() const { return placeholder_; }
    void setPlaceholderFontColor(const Color4B& color);
    void setTextHorizontalAlignment(TextHAlignment alignment);
    // Most characters that typing may bring the text to; 0 or less: no limit.
    void setMaxLength(int length) { maxLength_ = length; }
    int getMaxLength() const { return maxLength_; }
    // Numeric: only the digits 0 to 9 are taken from typed text.
    void setInputMode(InputMode mode) { inputMode_ = mode; }
    InputMode getInputMode() const { return inputMode_; }
    void setReturnType(ReturnType type) { returnType_ = type; }
    ReturnType getReturnType() const { return returnType_; }
    // Not retained; the delegate must outlive the box or clear itself.
    void setDelegate(EditBoxDelegate* delegate) { delegate_ = delegate; }
    EditBoxDelegate* getDelegate() const { return delegate_; }

    // What a completed tap on the box does: takes the keyboard (from any other box) and shows the caret.
    void openKeyboard();
    // Gives the keyboard up; the delegate hears editing ended.
    void closeKeyboard();
    bool isEditing() const { return focused_ == this; }
    // Marks the whole text as selected (shown highlighted): typing replaces it, Backspace clears it.
    // A tap on the box, a new text or giving up the keyboard ends the selection.
    void selectAll();
    bool isAllSelected() const { return selected_; }

    // Entry points of the platform's keyboard, acting on the box that has the keyboard.
    static EditBox* getFocused() { return focused_; }
    // UTF-8; control characters are dropped. False when no box has the keyboard.
    static bool insertTextIntoFocused(const std::string& text);
    static void deleteBackward();
    static void returnPressed();

    bool onTouchBegan(Touch* touch);
    void onTouchEnded(Touch* touch);
    void onExit() override;

    Label* getTextLabel() const { return label_; }
    LayerColor* getCaret() const { return caret_; }
    LayerColor* getSelectionHighlight() const { return highlight_; }

  protected:
    EditBox() = default;
    friend class Node; // for createInitialised
    bool initWithSize(const Size& size, Node* background);

  private:
    bool containsWorldPoint(const Vec2& p) const;
    void refresh(); // label text, colour and caret place after any change
    void blink(float dt);
    void dropFocus(bool notify);
    static size_t countChars(const std::string& text);

    static EditBox* focused_;
    std::string text_, placeholder_;
    std::string fontName_;
    float fontSize_ = 30;
    Color4B fontColor_ = Color4B::white();
    Color4B placeholderColor_ = Color4B(160, 160, 160, 255);
    TextHAlignment alignment_ = TextHAlignment::Left;
    int maxLength_ = 0;
    InputMode inputMode_ = InputMode::Any;
    ReturnType returnType_ = ReturnType::Default;
    EditBoxDelegate* delegate_ = nullptr;
    Label* label_ = nullptr;          // child
    LayerColor* caret_ = nullptr;     // child
    LayerColor* highlight_ = nullptr; // child, behind the text
    bool selected_ = false;
};

} // namespace eng
