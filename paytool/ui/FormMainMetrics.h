#pragma once

// The main window's sizes as drawn, shared by its construction and by the
// layout that follows its width (FormMainLayout.cpp).
namespace FormMainMetrics {

// The window may not be made smaller than this, nor the payment list panel
// narrower or wider than these.
constexpr int MinimumWidth = 1000;
constexpr int MinimumHeight = 430;
constexpr int MainFeesMinWidth = 230;
constexpr int MainFeesMaxWidth = 400;

// The entry's two columns of labels and fields.
constexpr int LabelLeft = 8;
constexpr int LabelWidth = 170;
constexpr int FieldLeft = LabelLeft + LabelWidth + 4;
constexpr int SecondLabelLeft = FieldLeft + 150;
constexpr int SecondLabelWidth = 118;
constexpr int SecondFieldLeft = SecondLabelLeft + SecondLabelWidth + 4;
constexpr int RowHeight = 21;

} // namespace FormMainMetrics
