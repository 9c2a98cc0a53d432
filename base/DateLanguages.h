#pragma once

// The languages of the date edits' month names and texts, in this order;
// `sys` uses the system's own month names.
enum class TDateLanguages { en, fr, de, es, ja, ru, sys };
