#pragma once

#include <QIcon>
#include <QPalette>

enum class GraphGlyph { Info, Statistic, Acoustics, Arrow, Cross, Text, DeleteNotes, Clear };

// The toolbar pictures, drawn rather than shipped, in the palette's ink, so they show on a
// dark desktop too; their colours stay legible on the toolbar's background.
QIcon glyphIcon(GraphGlyph glyph, const QPalette& palette);
