// The plain leaves: a picture, a text, a link and a push button.
#pragma once

#include "uninstall/toolkit/sw_control.h"

class CSWImage : public CSWControl {
 public:
  bool IsTag(std::string_view name) const override { return name == "img"; }
  void Draw(ISWCanvas& canvas, bool outline) override;
  bool WantsHandCursor() const override { return false; }
};

class CSWText : public CSWControl {
 public:
  bool IsTag(std::string_view name) const override { return name == "text"; }
  void Draw(ISWCanvas& canvas, bool outline) override;
  bool WantsHandCursor() const override { return false; }
};

class CSWLink : public CSWText {
 public:
  bool IsTag(std::string_view name) const override { return name == "link"; }
  bool WantsHandCursor() const override { return true; }
};

class CSWButton : public CSWControl {
 public:
  bool IsTag(std::string_view name) const override { return name == "button"; }
  void Draw(ISWCanvas& canvas, bool outline) override;
  // Also "default" (Enter presses it) and "escape" (Esc presses it).
  bool SetAttribute(const std::string& name, const std::string& value) override;

  [[nodiscard]] bool is_default() const { return default_; }
  [[nodiscard]] bool is_escape() const { return escape_; }

 private:
  bool default_ = false;
  bool escape_ = false;
};

// The skin frame a button shows in a mouse state: hovered and pressed share frame 1,
// disabled uses frame 2.
[[nodiscard]] int ButtonFrameForState(int mouse_state);
