#pragma once

class QWidget;

// Makes the child window whose outer window this is the active one of its area, so the
// next Save or Print acts on it. A window that a command shows is shown while the command's
// modal windows still hold the activation; without this the area would give it back to the
// child that had it before. Nothing for a window outside an area.
void activateChildWindow(QWidget* outer);
