// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QKeyEvent;

// The letter key a press stands for in shortcuts named by a letter. A Latin layout's own letter
// stands (on a French keyboard the key labelled A is A). Where the layout writes another script
// (Cyrillic, Greek, ...), the key is the letter at the same place on a US keyboard, as the desktop's
// other shortcuts take it: the key of E is E whatever Russian letter it types. Any other key is its
// own Qt key.
int letterKey(const QKeyEvent& event);

// The press of a modifier key itself: Shift, Ctrl, Alt, AltGr, Meta, Super, Hyper, a lock key or one
// of the X level and group shifts. Such a press stands for no key of its own, whatever modifier state
// it reports: while a screen reader's key listener is on the accessibility bus, Qt delivers it with no
// modifier state at all.
bool isModifierKey(const QKeyEvent& event);
