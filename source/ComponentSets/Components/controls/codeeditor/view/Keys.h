/*
 * Turns a key code and its modifiers into an editing command, with a separate test for select all;
 * neither function keeps any state.
 */
#pragma once

#include <Qt>

namespace qz {

enum class TKeyCommand { None, Cut, Copy, Paste, Undo, Find, Replace, SearchAgain };

/// Besides the usual letter, most commands have a function or keypad key that users' fingers know.
inline TKeyCommand CommandOf(int key, Qt::KeyboardModifiers modifiers) {
  const bool keypad = modifiers & Qt::KeypadModifier;
  // Dropping the other modifiers makes the comparisons below exact: Ctrl+Shift+C is None, while a
  // keypad key with Ctrl still counts as Ctrl alone.
  modifiers &= Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
  if (modifiers == Qt::ShiftModifier && key == Qt::Key_Insert) return TKeyCommand::Paste;
  // F3 searches again unless Ctrl alone is held, which falls through to Replace.
  if (modifiers != Qt::ControlModifier) return key == Qt::Key_F3 ? TKeyCommand::SearchAgain : TKeyCommand::None;

  if (key == Qt::Key_X || key == Qt::Key_F9) return TKeyCommand::Cut;
  if (key == Qt::Key_C || key == Qt::Key_Insert || (keypad && key == Qt::Key_3)) return TKeyCommand::Copy;
  if (key == Qt::Key_V || key == Qt::Key_F7) return TKeyCommand::Paste;
  if (key == Qt::Key_Z || key == Qt::Key_F11) return TKeyCommand::Undo;
  if (key == Qt::Key_F || (keypad && key == Qt::Key_6)) return TKeyCommand::Find;
  if (key == Qt::Key_R || key == Qt::Key_F3) return TKeyCommand::Replace;
  return TKeyCommand::None;
}

inline bool IsSelectAll(int key, Qt::KeyboardModifiers modifiers) {
  // Tests single bits, so unlike in CommandOf, Shift or Alt may be held too.
  return modifiers & Qt::ControlModifier && (key == Qt::Key_A || (modifiers & Qt::KeypadModifier && key == Qt::Key_1));
}

}  // namespace qz
