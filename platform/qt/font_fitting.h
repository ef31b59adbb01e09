#pragma once

#include <span>

class QWidget;

// Where the face asked for is missing, what stands in for it may be wider
// (DejaVu Sans where Liberation Sans is not installed): a third digit would
// wrap out of a box and a caption lose a letter. Each font that widgets share
// and whose face found is none of the faces it asks for is made a pixel
// smaller at a time, from the size asked for, until the text every one of
// them shows at start fits whole inside it. A face asked for has the metrics
// the places were made for, and is left alone.
void FitFonts(std::span<QWidget* const> widgets);
