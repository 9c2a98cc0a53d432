#pragma once

// How a grid cell lays out what it shows, as the class library names it:
// below the widgets, so that the list sources can describe their columns.

// Text alignment.
enum TAlignment { taLeftJustify, taRightJustify, taCenter };

// Where text sits vertically.
enum TVertAlignment { vaTop, vaCenter, vaBottom };

// How a data-list grid column's cells (or its title) are drawn: text,
// nothing but the background, or the image the cell text names.
enum TDLColumnType { csString, csBoolean, csImage };

// The vertical alignment under the names the grid's columns give its ends.
constexpr TVertAlignment vaTopJustify = vaTop;
constexpr TVertAlignment vaBottomJustify = vaBottom;

// What a typed edit accepts.
enum class TEditTypes { etString, etInteger, etFloat, etMasked, etXMLName, etEnumeration, etAlphaNumeric };
