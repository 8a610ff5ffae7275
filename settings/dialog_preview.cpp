// The dialog's live preview of the turning ship on the "About" tab.
#include "settings/config_form.h"

// Readies the renderer for the preview when the dialog is shown.
void TConfigFrm::PreparePreview() {}

// One preview frame per tick of Timer1.
void TConfigFrm::Timer1Timer() {}
