#pragma once

class QDialog;
class QDialogButtonBox;

// OK and Cancel with the program's captions, accepting and rejecting the dialog.
QDialogButtonBox* okCancelButtons(QDialog* dialog);
