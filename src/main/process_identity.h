#pragma once

// What both entry points set up first: the process's time zone, and one name, organisation and
// version everywhere (the window system, the review prompt, which asks once per version without
// the build number, and the MCP server read them from the application object).
void setProcessIdentity();
