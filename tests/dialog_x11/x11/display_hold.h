// Keeps one connection to the X server open while the tests run. An X server
// resets when its last client leaves, and a program that starts during the
// reset cannot connect; between two runs of the dialog that can happen.
#pragma once

// Connects once (retrying through a reset); true while connected.
bool HoldDisplay();
