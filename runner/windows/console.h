#pragma once

// Opens a console of the process's own and sends standard output and standard error to it; used
// only under a debugger when there is no parent console to attach to.
void OpenDebugConsole();
