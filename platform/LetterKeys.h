#pragma once

class QKeyEvent;

// The letter key a press stands for in shortcuts named by a letter. A Latin layout's own letter
// stands (on a French keyboard the key labelled A is A). Where the layout writes another script
// (Cyrillic, Greek, ...), the key is the letter at the same place on a US keyboard, as the desktop's
// other shortcuts take it: the key of E is E whatever Russian letter it types. Any other key is its
// own Qt key.
int letterKey(const QKeyEvent& event);
