// The key filter of the date, time, coordinate and number edits: which key presses may reach the
// text. Only the allowed characters type; the editing and moving keys and the clipboard and undo
// shortcuts act; Alt with a key (an accelerator the window did not take) types nothing.
#pragma once

#include <QKeyEvent>
#include <QKeySequence>
#include <QString>

namespace horalun {

// `allowed(c)` decides a typed character.
template <typename Allowed>
bool key_reaches_text(const QKeyEvent* e, Allowed&& allowed) {
    const int k = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const bool moving = k == Qt::Key_Backspace || k == Qt::Key_Tab || k == Qt::Key_Backtab ||
                        k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Delete ||
                        k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Home ||
                        k == Qt::Key_End || k == Qt::Key_Insert;
    if (mods & Qt::AltModifier) return false;
    if (mods & Qt::ControlModifier) {
        if (moving) return true;
        for (QKeySequence::StandardKey key :
             {QKeySequence::Copy, QKeySequence::Paste, QKeySequence::Cut, QKeySequence::Undo,
              QKeySequence::Redo, QKeySequence::SelectAll})
            if (e->matches(key)) return true;
        return false;
    }
    if (moving) return true;
    const QString t = e->text();
    if (t.isEmpty()) return true;  // a key that types nothing (Shift alone, F-keys)
    return t.size() == 1 && allowed(t[0]);
}

}  // namespace horalun
