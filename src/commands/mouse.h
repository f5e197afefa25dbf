// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace sidereon {

struct Model;
class ParameterFields;
class BodyDialog;

// Buttons held during a pointer event.
enum MouseButton : unsigned { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

// The main window's pointer handlers: status coordinates, the add and edit dialogs, the
// middle-button velocity drag and the wheel zoom. Pixel positions are client pixels.
class MouseHandlers {
  public:
    MouseHandlers(Model& model, ParameterFields& fields, BodyDialog& dialog)
        : model_(model), fields_(fields), dialog_(dialog) {}

    void FormMouseMove(int px, int py, unsigned buttons);
    void FormMouseDown(int px, int py, unsigned buttons);
    void FormMouseUp(int px, int py, unsigned buttons);
    void FormMouseWheelUp();
    void FormMouseWheelDown();
    void DiscMouseDown(int slot, unsigned buttons);

    double CursorX = 0.0;
    double CursorY = 0.0;

  private:
    void wheel(bool away);

    Model& model_;
    ParameterFields& fields_;
    BodyDialog& dialog_;
};

}  // namespace sidereon
