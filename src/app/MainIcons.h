#pragma once

#include <QIcon>
#include <QPalette>

// The pictures of the main window's tool buttons and its logo, drawn rather than loaded.
enum class MainGlyph { Open, Save, Print, Logger, TableToGraph, Run, Stop, Help, Logo };

// The outline follows the desktop's palette, so the pictures keep their edges on a dark one.
QIcon drawIcon(MainGlyph glyph, const QPalette& palette, int size = 32);
