// What the toolkit's windows need before the first one is made.
#pragma once

// Starts GDI+ for the toolkit's drawing, left running until the process ends, and
// loads the string, skin and style tables that layouts read. Call once.
void StartToolkit();
