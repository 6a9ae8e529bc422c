#pragma once

class QWidget;

namespace parlevo {

/**
 * Makes Enter (Return or the keypad's Enter) press the focused button of this window, as
 * Space does. Buttons here are never default buttons, so Enter in a text field still presses
 * nothing; only a button that holds the focus answers it.
 */
void pressFocusedButtonOnEnter(QWidget* window);

} // namespace parlevo
